/*
 * Runs the test child (PROCESS_CHILD, which ignores its first word and takes exit, wait or write
 * from the second) through the port's CreateProcessA. It checks waits, exit codes, termination,
 * how the command line arrives, refused starts, and handles used after they are closed. Start
 * wraps the call and records whether it succeeded. Each started child is waited for or terminated,
 * and then both of its handles are closed with CloseBoth.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/error.h"
#include "platform/fault_switchboard.h"
#include "platform/win/files.h"
#include "platform/win/process.h"
#include "test_common/temp_folder.h"
#include "test_common/wine.h"

namespace {

struct Started {
  win::PROCESS_INFORMATION info;
  bool ok = false;
};

// Takes the line by value, because CreateProcessA needs a writable buffer.
Started Start(const char* program, std::string commandLine) {
  Started started;
  win::STARTUPINFOA startup;
  started.ok = win::CreateProcessA(program, commandLine.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                                   &started.info) != 0;
  return started;
}

void CloseBoth(const win::PROCESS_INFORMATION& info) {
  EXPECT_NE(0, win::CloseHandle(info.hThread));
  EXPECT_NE(0, win::CloseHandle(info.hProcess));
}

TEST(Process, ExitCodesAfterTheWait) {
  // 255 is the largest code a POSIX exit status holds, so all four codes must come back unchanged.
  for (int code : {0, 1, 7, 255}) {
    Started child = Start(PROCESS_CHILD, "child exit " + std::to_string(code));
    ASSERT_TRUE(child.ok) << code;
    EXPECT_EQ(win::WAIT_OBJECT_0, win::WaitForSingleObject(child.info.hProcess, win::INFINITE));
    // No child can return this value, so an unwritten result shows.
    win::DWORD exitCode = 12345;
    ASSERT_NE(0, win::GetExitCodeProcess(child.info.hProcess, &exitCode));
    EXPECT_EQ(static_cast<win::DWORD>(code), exitCode);
    // An ended process cannot be terminated any more: documented for TerminateProcess; Wine 8 lets the call
    // succeed.
    if (!test_common::UnderWine()) {
      EXPECT_EQ(0, win::TerminateProcess(child.info.hProcess, 3));
      EXPECT_EQ(win::ERROR_ACCESS_DENIED, win::GetLastError());
    }
    CloseBoth(child.info);
  }
}

TEST(Process, CommandLineArrivesAsOneArgument) {
  test_common::TempFolder folder("process_test");
  const std::string out = folder.path() + "/line.txt";
  // With no program named, the first, quoted word of the line names the program. The child
  // receives the whole line, quotes included, and writes it back.
  Started child = Start(nullptr, std::string("\"") + PROCESS_CHILD + "\" write " + out);
  ASSERT_TRUE(child.ok);
  ASSERT_EQ(win::WAIT_OBJECT_0, win::WaitForSingleObject(child.info.hProcess, win::INFINITE));
  CloseBoth(child.info);
  {
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(std::string("\"") + PROCESS_CHILD + "\" write " + out, text.str());
  }
  // With the program named apart, the line is passed exactly as given.
  Started named = Start(PROCESS_CHILD, "run write " + out);
  ASSERT_TRUE(named.ok);
  ASSERT_EQ(win::WAIT_OBJECT_0, win::WaitForSingleObject(named.info.hProcess, win::INFINITE));
  CloseBoth(named.info);
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ("run write " + out, text.str());
}

TEST(Process, RunningChildTimesOutThenIsTerminatedWithTheGivenCode) {
  Started child = Start(PROCESS_CHILD, "child wait");
  ASSERT_TRUE(child.ok);
  // The child waits forever, so both the zero wait and the 20 ms wait time out.
  EXPECT_EQ(win::WAIT_TIMEOUT, win::WaitForSingleObject(child.info.hProcess, 0));
  EXPECT_EQ(win::WAIT_TIMEOUT, win::WaitForSingleObject(child.info.hProcess, 20));
  win::DWORD exitCode = 0;
  ASSERT_NE(0, win::GetExitCodeProcess(child.info.hProcess, &exitCode));
  EXPECT_EQ(win::STILL_ACTIVE, exitCode);
  // (UINT)-1 must come back as 0xFFFFFFFF, so the whole 32-bit code is kept, not one byte. The
  // zero wait right after requires termination to be complete when the call returns.
  ASSERT_NE(0, win::TerminateProcess(child.info.hProcess, static_cast<win::UINT>(-1)));
  EXPECT_EQ(win::WAIT_OBJECT_0, win::WaitForSingleObject(child.info.hProcess, 0));
  ASSERT_NE(0, win::GetExitCodeProcess(child.info.hProcess, &exitCode));
  EXPECT_EQ(0xFFFFFFFFu, exitCode);
  CloseBoth(child.info);
}

TEST(Process, RefusedStartsAndStaleHandles) {
  struct Case {
    const char* name;
    const char* program;
    const char* line;
    win::DWORD error;
  };
  const Case cases[] = {
      {"missing program", BRONDEL_BINARY_DIR "/no_such_program", "x", win::ERROR_FILE_NOT_FOUND},
      {"folder as program", BRONDEL_BINARY_DIR, "x", win::ERROR_ACCESS_DENIED},
      {"no program at all", nullptr, nullptr, win::ERROR_INVALID_PARAMETER},
      {"empty first word", nullptr, "   ", win::ERROR_INVALID_PARAMETER},
  };
  // A command line longer than Windows takes (Wine would start the program with it).
  {
    // kMaxCommandLine characters of padding plus the prefix exceed the limit. The refusal must
    // also write null into the uninitialised info.
    std::string line = "child exit 0 " + std::string(win::kMaxCommandLine, 'x');
    win::STARTUPINFOA startup;
    win::PROCESS_INFORMATION info;
    EXPECT_EQ(0, win::CreateProcessA(PROCESS_CHILD, line.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                                     &info));
    EXPECT_EQ(win::ERROR_FILENAME_EXCED_RANGE, win::GetLastError());
    EXPECT_EQ(nullptr, info.hProcess);
  }
  for (const Case& c : cases) {
    // A folder is no program: documented as access denied; Wine 8 answers ERROR_INVALID_HANDLE.
    if (c.program != nullptr && std::string(c.program) == BRONDEL_BINARY_DIR && test_common::UnderWine()) continue;
    win::STARTUPINFOA startup;
    win::PROCESS_INFORMATION info;
    // A writable copy, because the call takes char*; cases without a line pass null instead.
    std::string line = c.line ? c.line : "";
    EXPECT_EQ(0, win::CreateProcessA(c.program, c.line ? line.data() : nullptr, nullptr, nullptr, 0, 0, nullptr,
                                     nullptr, &startup, &info))
        << c.name;
    EXPECT_EQ(c.error, win::GetLastError()) << c.name;
    EXPECT_EQ(nullptr, info.hProcess) << c.name;
  }
  // The switch makes CreateProcessA refuse as if the program were missing. ClearAll lifts it
  // before the real start below.
  ASSERT_TRUE(faults::Set("win.CreateProcessA"));
  Started refused = Start(PROCESS_CHILD, "child exit 0");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(win::ERROR_FILE_NOT_FOUND, win::GetLastError());
  faults::ClearAll();

  Started child = Start(PROCESS_CHILD, "child exit 0");
  ASSERT_TRUE(child.ok);
  // The handle value is kept after CloseBoth, so the checks below can show that waiting,
  // exit-code, terminate and close calls all refuse a closed handle.
  win::HANDLE process = child.info.hProcess;
  ASSERT_EQ(win::WAIT_OBJECT_0, win::WaitForSingleObject(process, win::INFINITE));
  CloseBoth(child.info);
  win::DWORD exitCode = 0;
  EXPECT_EQ(win::WAIT_FAILED, win::WaitForSingleObject(process, 0));
  EXPECT_EQ(0, win::GetExitCodeProcess(process, &exitCode));
  EXPECT_EQ(0, win::TerminateProcess(process, 1));
  EXPECT_EQ(win::ERROR_INVALID_HANDLE, win::GetLastError());
  // Closing the same handle a second time fails as well.
  EXPECT_EQ(0, win::CloseHandle(process));
}

}  // namespace
