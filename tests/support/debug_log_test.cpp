/*
 * Checks the debug log's open and close paths: the start and stop lines each writes, the size
 * above which an old log is started afresh instead of appended to, the fallback path used when the
 * first cannot be opened, and the default place beside the executable. An open log persists across
 * calls and a second open keeps it, so each test closes it first and works in a folder of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "log_fixture.h"
#include "platform/win/module.h"
#include "support/debug_log.h"
#include "support/diagnostics.h"

namespace {

using support_test::MakeFolder;
using support_test::ReadFile;
using support_test::WriteFile;

class DebugLog : public ::testing::Test {
 protected:
  void SetUp() override {
    support::CloseDebugLog();
    folder_ = MakeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    log_ = folder_ + "/" + support::kDebugLogFileName;
  }
  void TearDown() override {
    support::CloseDebugLog();
    std::remove(log_.c_str());
    std::error_code ignored;
    std::filesystem::remove(folder_, ignored);
  }
  std::string folder_;
  std::string log_;
};

TEST_F(DebugLog, StartAndStopLines) {
  ASSERT_EQ(0, support::OpenDebugLogAt(log_, ""));
  // A second open while one is open returns 0 and keeps the first path.
  EXPECT_EQ(0, support::OpenDebugLogAt("/elsewhere/pdbg_log.txt", ""));  // already open
  EXPECT_EQ(log_, support::DebugLogPath());
  support::CloseDebugLog();
  EXPECT_EQ("", support::DebugLogPath());
  // The file must hold only these two lines, each stamped with three two-digit date fields and a
  // time.
  const std::regex expected(
      "Start log \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
      "Stop log \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\n");
  const std::string text = ReadFile(log_);
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(DebugLog, RestartsOnlyAboveTheLimit) {
  struct Case {
    std::size_t size;
    bool kept;
  } cases[] = {{16384, true}, {16385, false}};
  for (const Case& c : cases) {
    const std::string old(c.size, 'o');
    WriteFile(log_, old);
    ASSERT_EQ(0, support::OpenDebugLogAt(log_, ""));
    support::CloseDebugLog();
    const std::string text = ReadFile(log_);
    EXPECT_EQ(c.kept, text.rfind(old, 0) == 0) << c.size;
    // When the old log is kept, the new text starts right after its bytes. Either way the new part
    // is one start line and one stop line, well under 100 bytes.
    const std::string fresh = c.kept ? text.substr(c.size) : text;
    EXPECT_EQ(0u, fresh.find("Start log ")) << c.size;
    EXPECT_LT(fresh.size(), 100u) << c.size;
  }
}

TEST_F(DebugLog, FallsBackToTheTemporaryFolderOrGoesWithout) {
  // The first path's folder does not exist, so the second argument is used.
  ASSERT_EQ(0, support::OpenDebugLogAt(folder_ + "/missing/pdbg_log.txt", log_));
  EXPECT_EQ(log_, support::DebugLogPath());
  support::CloseDebugLog();
  EXPECT_EQ(0u, ReadFile(log_).find("Start log "));

  // When neither path can be opened the result is -1 and no log is open.
  EXPECT_EQ(-1, support::OpenDebugLogAt(folder_ + "/missing/pdbg_log.txt", folder_ + "/missing/too/pdbg_log.txt"));
  EXPECT_EQ("", support::DebugLogPath());
}

TEST_F(DebugLog, BesideTheExecutableByDefault) {
  char executable[4096];
  const win::DWORD length = win::GetModuleFileNameA(nullptr, executable, sizeof executable);
  const std::string path(executable, length);
  const std::size_t separator = path.find_last_of("\\/");  // the platform's own, as the module's path has it
  const std::string expected = path.substr(0, separator + 1) + "pdbg_log.txt";
  // Other test programs in the same folder may share this log; remove it only when this test made it.
  const bool existed = std::filesystem::exists(expected);
  ASSERT_EQ(0, support::OpenDebugLog());
  EXPECT_EQ(expected, support::DebugLogPath());
  support::CloseDebugLog();
  if (!existed) std::remove(expected.c_str());
}

}  // namespace
