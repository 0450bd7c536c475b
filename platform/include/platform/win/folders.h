// Well-known folders.
#pragma once

#include "platform/win/types.h"

namespace win {

// The folder for temporary files with a trailing separator: $TMPDIR when set and not empty, else /tmp/.
// Writes it into buffer when it fits (size counts the terminator) and returns its length; otherwise returns
// the size needed including the terminator and writes nothing.
DWORD GetTempPathA(DWORD size, char* buffer);

}  // namespace win
