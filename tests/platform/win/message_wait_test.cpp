// WaitMessage wakes when a child process ends, so a loop that waits for a program while it pumps messages
// notices the end at once (here no message ever comes: only the child's end can wake the loop; a fault
// shows as the test's time-out).
#include <gtest/gtest.h>

#include <string>

#include "platform/win/files.h"
#include "platform/win/message_wait.h"
#include "platform/win/process.h"

namespace {

TEST(MessageWait, WakesWhenAChildEnds) {
  for (int code : {0, 3, 0, 1}) {
    win::STARTUPINFOA startup;
    win::PROCESS_INFORMATION info;
    std::string line = "child exit " + std::to_string(code);
    ASSERT_NE(0, win::CreateProcessA(PROCESS_CHILD, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                                     &info));
    for (;;) {
      win::WaitMessage();
      if (win::WaitForSingleObject(info.hProcess, 0) == win::WAIT_OBJECT_0) break;
    }
    win::DWORD exitCode = 99;
    EXPECT_NE(0, win::GetExitCodeProcess(info.hProcess, &exitCode));
    EXPECT_EQ(static_cast<win::DWORD>(code), exitCode);
    win::CloseHandle(info.hThread);
    win::CloseHandle(info.hProcess);
  }
}

}  // namespace
