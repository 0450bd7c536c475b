// What the operating system said (errno), as the win port's error codes.
#pragma once

#include "platform/win/types.h"

namespace win::posix {

// A code for an errno value without a near code of the port: ERROR_FROM_ERRNO | errno (the platform's bit
// for codes an application defines), so nothing is lost and FormatMessageA still finds its text.
inline constexpr DWORD ERROR_FROM_ERRNO = 0x20000000;

// Maps a POSIX errno value to the nearest code of error.h (ERROR_ACCESS_DENIED for EACCES, ...), else to
// ERROR_FROM_ERRNO | errno.
DWORD ErrorFromErrno(int errnoValue);

}  // namespace win::posix
