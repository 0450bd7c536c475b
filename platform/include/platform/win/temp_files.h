// Temporary files and folders, and the C runtime's existence check. Paths are ANSI (Windows-1252) texts
// found as files.h says ('\\' or '/', any letter case). Every call that fails sets the thread's
// last error (_access sets errno instead, as the C runtime does).
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;

// Makes a name for a temporary file in `path`: the first three characters of `prefix`, a hexadecimal number
// (upper-case digits, at most four) and ".tmp". With `unique` 0 a free number is found (starting from the
// tick count and counting up), the file is created empty so that the name stays taken, and that number is
// returned; with another `unique` its low 16 bits are used as they are and nothing is created. The name
// (path, a separator when path has none at its end, the file name) is written into `buffer`, which must hold
// MAX_PATH bytes. 0 on failure: ERROR_DIRECTORY for a folder that is missing (as Windows gives it),
// ERROR_ACCESS_DENIED for one that cannot be written, ERROR_FILE_EXISTS when every number is taken, ERROR_BUFFER_OVERFLOW when the name does
// not fit, ERROR_INVALID_PARAMETER for a null argument.
UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* buffer);

// Creates a folder. `security` must be null. Fails with ERROR_ALREADY_EXISTS when something of that name is
// there and ERROR_PATH_NOT_FOUND when the folder above it is missing (or the path is empty).
BOOL CreateDirectoryA(const char* path, void* security);

// 0 when the file or folder exists and allows `mode` (0 existence, 2 writing, 4 reading, 6 both); -1
// otherwise, with errno set (ENOENT, EACCES, EINVAL for another mode).
int _access(const char* path, int mode);

}  // namespace win
