// Names handed out by the "A" calls of the Win32 side. Windows writes a character the ANSI code page lacks as
// '?' or as a look-alike ("best fit": U+0100 becomes 'A'), which may name another file; the port promises
// instead that such a name is refused (ERROR_NO_UNICODE_TRANSLATION) or, in listings, shown with '?' only.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace win {
namespace detail {

// The name in the ANSI code page; false when the code page cannot hold every character of it exactly.
bool ExactAnsiName(const std::wstring& wide, std::string* ansi);

// The name in the ANSI code page with '?' for every character the code page cannot hold (no look-alikes).
std::string ListedAnsiName(const std::wstring& wide);

// Writes text and its terminator into buffer when it fits (size counts the terminator) and returns its length;
// otherwise writes nothing and returns the size needed, terminator included.
DWORD CopyNameOut(const std::string& text, char* buffer, DWORD size);

}  // namespace detail
}  // namespace win
