// Child processes: start a program, wait for it, read its exit code, end it. Handles are closed with
// CloseHandle (platform/win/files.h); closing a process handle does not end the process.
//
// What the POSIX implementation keeps of the platform's behaviour: a program gets its command line as one
// text. Here the program is started with exactly one argument, the whole command line (the program's own
// path is its argument zero), and it reads the line from that argument as the product browser does.
// Every call that fails sets the thread's last error.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;  // accepted; changes nothing here
inline constexpr DWORD ERROR_DIRECTORY_NAME_INVALID = 267;

struct STARTUPINFOA {
  DWORD cb = sizeof(STARTUPINFOA);
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// The longest command line Windows starts a program with, in characters.
inline constexpr std::size_t kMaxCommandLine = 32767;

// Starts a program. `applicationName`: the program's path (ANSI), or null to take it from the first word of
// `commandLine` (in double quotes when it holds blanks). `commandLine` may be null when applicationName is
// given; it is passed as the program's one argument. `currentDirectory`: the child's folder, or null for
// this process's. The attribute, inheritance, creation-flag and environment arguments are accepted and
// change nothing here (the child inherits this process's environment). `startupInfo` must not be null.
// On success fills `processInformation` with a process handle and a thread handle (both closed by the
// caller) and the process id. Fails with ERROR_FILE_NOT_FOUND when the program is missing,
// ERROR_ACCESS_DENIED when it cannot be run, ERROR_DIRECTORY_NAME_INVALID for a missing currentDirectory,
// ERROR_INVALID_PARAMETER for missing arguments, ERROR_FILENAME_EXCED_RANGE for a command line longer than
// Windows takes (kMaxCommandLine characters without its terminating null).
BOOL CreateProcessA(const char* applicationName, char* commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, void* environment,
                    const char* currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// Waits until the process has ended or `milliseconds` have passed (INFINITE: no limit; 0: only looks).
// WAIT_OBJECT_0 when it has ended, WAIT_TIMEOUT when not, WAIT_FAILED for a handle that is not a process.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The process's exit code, or STILL_ACTIVE while it runs. A program that ended through a signal gives 128
// plus the signal's number; a process ended by TerminateProcess gives the code passed there.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Ends the process at once with `exitCode`, and returns when it has ended. Fails with ERROR_ACCESS_DENIED
// when it had already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

}  // namespace win
