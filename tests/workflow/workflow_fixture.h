// The workflow in-process: the office drawing open in the host runtime, the Vexor stand-in running on its
// model, the usage reporter (not installed unless a test registers it), message boxes answered by the test,
// and the command line captured. The plug-in module is a stub loaded from a folder of the suite's own, and the
// temporary folder (TMPDIR) is a fresh one per test, so a test can see what a session leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cadhost/control.h"
#include "platform/win/message_box.h"
#include "workflow/vx_conn.h"

class WorkflowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The folder the stub plug-in module was loaded from, and the default work folder beside it.
  static std::string PluginFolder();
  static std::string DefaultWorkFolder() { return PluginFolder() + "/Brondel"; }
  // This test's temporary folder (TMPDIR).
  const std::string& TempFolder() const { return tempFolder_; }
  // Names in a folder ("." and ".." left out); empty when it is missing.
  static std::vector<std::string> FolderEntries(const std::string& folder);
  static bool Exists(const std::string& path);

  // Answers message boxes with these, in order (IDOK once they are used up), and records each box.
  std::vector<int> boxAnswers;
  std::vector<win::MessageBoxRequest> boxes;
  std::unique_ptr<cadhost::PrintCapture> output;

 private:
  std::string tempFolder_;
  std::string savedTmpdir_;
  bool hadTmpdir_ = false;
  win::MessageBoxAnswerSource previousSource_;
};
