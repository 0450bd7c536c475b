/*
 * Helpers behind the support tests: a per-test folder, whole-file reading and writing, and
 * LogFixture. LogFixture resets report flags and callbacks, opens a debug log in the test's folder
 * and captures message boxes. TearDown then undoes each step.
 */
#include "log_fixture.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/debug_log.h"
#include "support/diagnostics.h"

namespace support_test {

std::string MakeFolder(const std::string& name) {
  // The process id keeps test programs that run at the same time from sharing a folder.
  const std::string folder = std::string(BRONDEL_BINARY_DIR) + "/tests/support_" + name + "_" + std::to_string(getpid());
  // A leftover log of 16384 bytes or less would be appended to. Its old lines would then come
  // before this test's Start line and show up in Reports.
  std::remove((folder + "/" + support::kDebugLogFileName).c_str());
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void LogFixture::SetUp() {
  support::CloseDebugLog();
  support::ResetReportFlags();
  support::SetReportCallbacks(nullptr, nullptr, nullptr, nullptr);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = MakeFolder(std::string(test->test_suite_name()) + "_" + test->name());
  logPath_ = folder_ + "/" + support::kDebugLogFileName;
  ASSERT_EQ(0, support::OpenDebugLogAt(logPath_, ""));
  // Each box request is recorded and answered with IDOK, so no box waits for a user; the prior
  // source is kept so TearDown can put it back.
  previousSource_ = win::SetMessageBoxAnswerSource([this](const win::MessageBoxRequest& box) {
    boxes_.push_back(box);
    return win::IDOK;
  });
}

void LogFixture::TearDown() {
  win::SetMessageBoxAnswerSource(previousSource_);
  support::CloseDebugLog();
  support::ResetReportFlags();
  support::SetReportCallbacks(nullptr, nullptr, nullptr, nullptr);
  std::remove(logPath_.c_str());
  std::error_code ignored;
  std::filesystem::remove(folder_, ignored);
}

std::string LogFixture::LogText() const {
  support::FlushDebugLog();
  return ReadFile(logPath_);
}

std::vector<std::string> LogFixture::Reports() const {
  std::vector<std::string> lines;
  std::istringstream text(LogText());
  std::string line;
  while (std::getline(text, line)) lines.push_back(line);
  // Only a first line starting "Start log " is dropped; an empty log gives an empty list.
  if (!lines.empty() && lines.front().rfind("Start log ", 0) == 0) lines.erase(lines.begin());
  return lines;
}

}  // namespace support_test
