// Windows-style paths found on the file system without regard to case.
#include <gtest/gtest.h>

#include "platform/posix/posix_path.h"
#include "test_common/temp_folder.h"

namespace {

TEST(PosixPath, FindsExistingPartsWithoutRegardToCaseAndKeepsTheRest) {
  test_common::TempFolder folder;
  test_common::MakeFolders(folder.path() + "/Deploy/Sub");
  test_common::WriteFile(folder.path() + "/Deploy/Sub/Qbase640.dll", "x");
  const std::string& base = folder.path();
  struct Case {
    std::string given;
    std::string found;
  };
  // Backslashes and doubled separators become single '/'. Each existing part takes its spelling on
  // disk; once a part is missing, it and every part after it keep the given spelling, as NEW and
  // Out.xml do.
  const Case cases[] = {
      {base + "\\DEPLOY\\SUB\\QBASE640.DLL", base + "/Deploy/Sub/Qbase640.dll"},
      {base + "/deploy\\sub/qbase640.dll", base + "/Deploy/Sub/Qbase640.dll"},
      {base + "\\DEPLOY\\NEW\\Out.xml", base + "/Deploy/NEW/Out.xml"},
      {base + "//Deploy\\\\Sub", base + "/Deploy/Sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(win::posix::PosixPathOf(c.given.c_str()), c.found) << c.given;
  // Empty and null input both give an empty result.
  EXPECT_EQ(win::posix::PosixPathOf(""), "");
  EXPECT_EQ(win::posix::PosixPathOf(nullptr), "");
}

}  // namespace
