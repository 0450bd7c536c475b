#include <gtest/gtest.h>

#include "platform/win/debug.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>
#else
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// In the child started by the test below: breaks into its debugger, then reports whether it saw one.
constexpr const char* kChildVariable = "DEBUGGER_TEST_CHILD";

struct DebuggedRun {
  DWORD exitCode = 0;
  int breakpoints = 0;  // after the loader's own first one
};

// Runs this test program as a debugged child (DEBUG_ONLY_THIS_PROCESS) and debugs it to its end.
bool RunDebuggedChild(DebuggedRun& run) {
  char self[MAX_PATH];
  if (::GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return false;
  std::string line = "\"" + std::string(self) + "\" --gtest_filter=Debugger.SeenOnlyWhenOneDebugsTheProcess";
  ::SetEnvironmentVariableA(kChildVariable, "1");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // the child's own test report stays out of ours
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                                        nullptr, &startup, &process);
  ::SetEnvironmentVariableA(kChildVariable, nullptr);
  if (!started) return false;
  bool firstBreakpoint = true;
  for (;;) {
    DEBUG_EVENT event{};
    if (!::WaitForDebugEvent(&event, 60000)) break;
    DWORD status = DBG_CONTINUE;
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile != nullptr)
      ::CloseHandle(event.u.CreateProcessInfo.hFile);
    if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile != nullptr)
      ::CloseHandle(event.u.LoadDll.hFile);
    if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
      if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
        if (!firstBreakpoint) ++run.breakpoints;
        firstBreakpoint = false;
      } else {
        status = DBG_EXCEPTION_NOT_HANDLED;
      }
    }
    const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
    if (ended) run.exitCode = event.u.ExitProcess.dwExitCode;
    ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (ended) break;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

TEST(Debugger, SeenOnlyWhenOneDebugsTheProcess) {
  if (std::getenv(kChildVariable) != nullptr) {
    win::DebugBreak();
    ::ExitProcess(win::IsDebuggerPresent() ? 1 : 0);
  }
  if (win::IsDebuggerPresent()) GTEST_SKIP() << "running under a debugger";
  win::DebugBreak();  // without a debugger this must not end the process
  DebuggedRun run;
  ASSERT_TRUE(RunDebuggedChild(run)) << ::GetLastError();
  EXPECT_EQ(1u, run.exitCode) << "the child saw its debugger";
  EXPECT_EQ(1, run.breakpoints) << "its DebugBreak reached the debugger";
}
#else
TEST(Debugger, SeenOnlyWhenOneTracesTheProcess) {
  if (win::IsDebuggerPresent()) GTEST_SKIP() << "running under a debugger";
  win::DebugBreak();  // without a debugger this must not end the process
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The parent becomes the tracer; the child reports what it sees and, after a break, is still alive to exit.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    _exit(win::IsDebuggerPresent() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "tracing is not allowed here";
  EXPECT_EQ(1, WEXITSTATUS(status));
}
#endif

}  // namespace
