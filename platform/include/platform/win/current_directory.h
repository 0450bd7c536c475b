// The process's current folder.
#pragma once

#include "platform/win/types.h"

namespace win {

// Paths are ANSI (Windows-1252) texts, found as files.h says.

// Makes path the current folder. FALSE with the last error set
// (ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER for a null or empty path).
BOOL SetCurrentDirectoryA(const char* path);

// Writes the current folder into buffer and returns its length; when size is too small, writes nothing and
// returns the size needed including the terminator. 0 with the last error set on failure
// (ERROR_NO_UNICODE_TRANSLATION for a folder whose name the ANSI code page cannot hold).
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

}  // namespace win
