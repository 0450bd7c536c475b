#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/debug.h"

namespace {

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

}  // namespace
