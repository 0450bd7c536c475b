// The process's environment variables.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

// Names and values are texts of the ANSI code page; a character of a value that the code page lacks is
// given as '?', as the platform gives it (and a path holding one opens nothing, see files.h).
// Copies the value of the variable `name` with a terminating zero into buffer (size bytes) and returns its
// length without the zero. When buffer is too small (or null) returns the size needed, zero included, and
// copies nothing. 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set (an empty value also gives 0,
// with ERROR_SUCCESS).
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);

}  // namespace win
