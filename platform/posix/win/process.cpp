// Child processes: CreateProcessA, WaitForSingleObject, GetExitCodeProcess, TerminateProcess.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "child_process_wake.h"
#include "fault_points.h"
#include "kernel_object.h"
#include "platform/posix/errno_error.h"
#include "platform/win/error.h"
#include "platform/win/process.h"

extern char** environ;

namespace win {
namespace {

// A started child. Its exit status is collected once (waitpid) and kept; an object closed while the child
// still runs collects nothing and leaves the child to run on.
class Process final : public posix::KernelObject {
 public:
  explicit Process(pid_t pid) : KernelObject(Kind::kProcess), pid_(pid) {}
  ~Process() override { Collect(false); }

  pid_t pid() const { return pid_; }
  bool ended() const { return ended_; }
  DWORD exitCode() const { return exitCode_; }

  // Collects the exit status when the child has ended (or, with `block`, once it ends). True when ended.
  bool Collect(bool block) {
    if (ended_) return true;
    int status = 0;
    pid_t result;
    do {
      result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return false;
    ended_ = true;
    if (result < 0) {
      exitCode_ = 0;  // collected elsewhere: nothing is known of its code
    } else if (WIFEXITED(status)) {
      exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      exitCode_ = terminated_ ? terminatedWith_ : static_cast<DWORD>(128 + WTERMSIG(status));
    }
    return true;
  }

  void MarkTerminated(DWORD code) {
    terminatedWith_ = code;
    terminated_ = true;
  }

 private:
  pid_t pid_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  DWORD terminatedWith_ = 0;
  bool terminated_ = false;
};

// The primary thread of a started child: only a handle to close.
class Thread final : public posix::KernelObject {
 public:
  Thread() : KernelObject(Kind::kThread) {}
};

BOOL Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

Process* FindProcess(HANDLE handle) {
  return static_cast<Process*>(posix::FindObject(handle, posix::KernelObject::Kind::kProcess));
}

// The first word of a command line: up to the first blank or tab, or between double quotes.
std::string FirstWord(const char* line) {
  std::string word;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '"') {
    for (++p; *p != '\0' && *p != '"'; ++p) word += *p;
  } else {
    for (; *p != '\0' && *p != ' ' && *p != '\t'; ++p) word += *p;
  }
  return word;
}

}  // namespace

BOOL CreateProcessA(const char* applicationName, char* commandLine, void* /*processAttributes*/,
                    void* /*threadAttributes*/, BOOL /*inheritHandles*/, DWORD /*creationFlags*/,
                    void* /*environment*/, const char* currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation) {
  if (startupInfo == nullptr || processInformation == nullptr ||
      (applicationName == nullptr && commandLine == nullptr)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::string program = applicationName != nullptr ? std::string(applicationName) : FirstWord(commandLine);
  if (program.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (commandLine != nullptr && std::strlen(commandLine) > kMaxCommandLine) return Fail(ERROR_FILENAME_EXCED_RANGE);
  if (const auto error = faults::Failure("CreateProcessA", ERROR_FILE_NOT_FOUND)) return Fail(*error);
  const std::string programPath = posix::PosixPathOfAnsi(program.c_str());
  struct stat st {};
  if (::stat(programPath.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (S_ISDIR(st.st_mode) || ::access(programPath.c_str(), X_OK) != 0) return Fail(ERROR_ACCESS_DENIED);

  // The command line goes over as it is: the program reads it in the ANSI code page.
  std::string line = commandLine != nullptr ? std::string(commandLine) : program;
  std::string argumentZero = programPath;
  char* argv[] = {argumentZero.data(), line.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (currentDirectory != nullptr && *currentDirectory != '\0') {
    folder = posix::PosixPathOfAnsi(currentDirectory);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
      posix_spawn_file_actions_destroy(&actions);
      return Fail(ERROR_DIRECTORY_NAME_INVALID);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = 0;
  posix::WatchChildProcesses();  // its end wakes a WaitMessage loop at once
  const int error = ::posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return Fail(error == ENOENT ? ERROR_FILE_NOT_FOUND : posix::ErrorFromErrno(error));

  processInformation->hProcess = posix::RegisterObject(new Process(pid));
  processInformation->hThread = posix::RegisterObject(new Thread());
  processInformation->dwProcessId = static_cast<DWORD>(pid);
  processInformation->dwThreadId = static_cast<DWORD>(pid);
  return 1;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  Process* process = FindProcess(handle);
  if (process == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (milliseconds == INFINITE) {
    process->Collect(true);
    return WAIT_OBJECT_0;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (process->Collect(false)) return WAIT_OBJECT_0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long elapsed = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000LL;
    if (elapsed >= static_cast<long long>(milliseconds)) return WAIT_TIMEOUT;
    const long long left = static_cast<long long>(milliseconds) - elapsed;
    const timespec pause{0, (left < 2 ? left : 2) * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
  Process* process = FindProcess(handle);
  if (process == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (exitCode == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *exitCode = process->Collect(false) ? process->exitCode() : STILL_ACTIVE;
  return 1;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  Process* process = FindProcess(handle);
  if (process == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (process->Collect(false)) return Fail(ERROR_ACCESS_DENIED);
  process->MarkTerminated(static_cast<DWORD>(exitCode));
  ::kill(process->pid(), SIGKILL);
  process->Collect(true);
  return 1;
}

}  // namespace win
