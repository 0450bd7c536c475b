// The folder of a loaded module, and loading table rows.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_common/temp_folder.h"
#include "modules/module_table.h"

namespace {

// The folder is the text before the last separator, backslash or slash; a drive keeps no
// separator, e.g. "C:\plugin.arx" becomes "C:", and a name without any separator becomes empty.
TEST(CutAtLastSeparator, KeepsTheFolderWithoutItsSeparator) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\a\\b\\plugin.arx", "C:\\a\\b"},
      {"C:\\plugin.arx", "C:"},
      {"/opt/deploy/plugin.arx", "/opt/deploy"},
      {"plugin.arx", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The function cuts in place, so each path is first copied into a writable buffer.
    std::strcpy(buffer, c.path);
    CutAtLastSeparator(buffer);
    EXPECT_STREQ(buffer, c.folder) << c.path;
  }
}

TEST(GetModuleFolder, LoadedModuleNotLoadedAndTooSmallBuffer) {
  test_common::TempFolder folder;
  const std::string sub = folder.path() + "/with blank";
  test_common::MakeFolders(sub);
  // The copy sits in a folder with a blank in its name, so the check shows the folder comes back
  // whole and not cut at the blank.
  test_common::CopyFile(std::string(MODULES_FIXTURE_DIR) + "/RowLibrary.dll", sub + "/FolderProbe.dll");
  void* handle = ::dlopen((sub + "/FolderProbe.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);

  char buffer[260];
  // The buffer is filled with 'x' so the checks see a string the function terminated itself and
  // not leftover bytes.
  std::memset(buffer, 'x', sizeof buffer);
  // The name is asked for in another case than the file's, and the module is still found.
  EXPECT_EQ(GetModuleFolder("folderprobe.DLL", buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), sub);

  std::memset(buffer, 'x', sizeof buffer);
  // For a module that is not loaded the result is -1, and the buffer is emptied rather than left
  // as it was.
  EXPECT_EQ(GetModuleFolder("NotLoaded.dll", buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");

  // A path cut by the buffer would name a wrong folder: refused, buffer empty.
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(GetModuleFolder("FolderProbe.dll", small, sizeof small), -1);
  EXPECT_STREQ(small, "");
  ::dlclose(handle);
}

}  // namespace
