// A debug log in a fresh folder of its own, and helpers to read it and to watch message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/message_box.h"

namespace support_test {

class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The log's text so far (flushed first).
  std::string LogText() const;
  // The log's lines after its "Start log" line.
  std::vector<std::string> Reports() const;

  std::string folder_;
  std::string logPath_;
  std::vector<win::MessageBoxRequest> boxes_;

 private:
  win::MessageBoxAnswerSource previousSource_;
};

// A new empty folder under the build folder.
std::string MakeFolder(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

}  // namespace support_test
