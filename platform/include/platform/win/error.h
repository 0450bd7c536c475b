// The thread's last error code and the texts of error codes.
#pragma once

#include "platform/win/types.h"

namespace win {

// Codes the implementations of this port set. They keep the platform's numbers so that stored or printed
// codes mean the same everywhere.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_NOT_LOCKED = 158;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_DIRECTORY = 267;  // the folder named is not there (or is no folder)
inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;  // Windows: the file has no resource section
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// The calling thread's last error code: set by the calls of this port that document it, never cleared by a
// successful call unless that call says so. Starts at 0 in every thread.
DWORD GetLastError();
void SetLastError(DWORD code);

// The system's message text for a code, as FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM) gives it: written into
// buffer (at most size - 1 bytes and a terminator) with a trailing line break, and its length returned.
// Returns 0 (buffer emptied, when it has room) when the system has no text for the code or buffer/size are
// unusable.
DWORD FormatMessageA(DWORD code, char* buffer, DWORD size);

}  // namespace win
