// Well-known folders.
#pragma once

#include "platform/win/types.h"

namespace win {

// The folder for temporary files, in the ANSI code page, with a trailing separator. Writes it into buffer when
// it fits (size counts the terminator) and returns its length; otherwise returns the size needed including
// the terminator and writes nothing. 0 with ERROR_NO_UNICODE_TRANSLATION when the code page cannot hold its
// name.
DWORD GetTempPathA(DWORD size, char* buffer);

}  // namespace win
