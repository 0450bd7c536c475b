// Child processes on Win32, with the port's fault switch in front of CreateProcessA.
#include "platform/win/process.h"

#include <cstring>

#include "fault_points.h"
#include "child_watch.h"

namespace win {
namespace {

// Neither argument names a program: the port refuses this itself (the system's answer is not documented, and
// Wine's reads through the null line).
bool NoProgramNamed(const char* applicationName, const char* commandLine) {
  if (applicationName != nullptr && applicationName[0] != '\0') return false;
  if (commandLine == nullptr) return true;
  for (const char* c = commandLine; *c != '\0'; ++c)
    if (*c != ' ' && *c != '\t') return false;
  return true;
}

}  // namespace

BOOL CreateProcessA(const char* applicationName, char* commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, void* environment,
                    const char* currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
  if (startupInfo == nullptr || processInformation == nullptr || NoProgramNamed(applicationName, commandLine)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Windows refuses a longer line; Wine would start the program with it.
  if (commandLine != nullptr && std::strlen(commandLine) > kMaxCommandLine) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  if (const auto error = faults::Failure("CreateProcessA", ERROR_FILE_NOT_FOUND)) {
    ::SetLastError(*error);
    return FALSE;
  }
  ::STARTUPINFOA nativeStartup{};
  nativeStartup.cb = sizeof nativeStartup;
  nativeStartup.dwFlags = startupInfo->dwFlags;
  nativeStartup.wShowWindow = startupInfo->wShowWindow;
  ::PROCESS_INFORMATION nativeInformation{};
  if (!::CreateProcessA(applicationName, commandLine, static_cast<::LPSECURITY_ATTRIBUTES>(processAttributes),
                        static_cast<::LPSECURITY_ATTRIBUTES>(threadAttributes), inheritHandles, creationFlags,
                        environment, currentDirectory, &nativeStartup, &nativeInformation)) {
    return FALSE;
  }
  child_watch::Watch(nativeInformation.hProcess);
  processInformation->hProcess = nativeInformation.hProcess;
  processInformation->hThread = nativeInformation.hThread;
  processInformation->dwProcessId = nativeInformation.dwProcessId;
  processInformation->dwThreadId = nativeInformation.dwThreadId;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return ::WaitForSingleObject(handle, milliseconds); }

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  ::DWORD code = 0;
  const BOOL ok = ::GetExitCodeProcess(process, &code);
  if (ok && exitCode != nullptr) *exitCode = code;
  return ok;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  if (!::TerminateProcess(process, exitCode)) return FALSE;
  // The port returns once the process has ended; the system only starts ending it.
  ::WaitForSingleObject(process, INFINITE);
  return TRUE;
}

}  // namespace win
