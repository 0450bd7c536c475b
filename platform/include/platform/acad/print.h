// The host's command line.
#pragma once

namespace acad {

// Formats with the C rules for wide formats and shows the text on the command line exactly as formatted (no
// line break is added). Pass wide texts with %ls, which means the same on every platform.
// Returns the number of characters shown, or -1 when the format could not be applied.
int acutPrintf(const wchar_t* format, ...);

}  // namespace acad
