// The process's environment variables.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

// Copies the value of the variable `name` with a terminating zero into buffer (size bytes) and returns its
// length without the zero. When buffer is too small (or null) returns the size needed, zero included, and
// copies nothing. 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set (an empty value also gives 0,
// with ERROR_SUCCESS).
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);

}  // namespace win
