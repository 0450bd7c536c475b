// Partial menus: missing files and files that are no menu package fail, the same path twice is two copies, paths
// ignore case and separators.
#include <gtest/gtest.h>

#include <cctype>

#include "cadhost/control.h"
#include "cadhost/menus.h"
#include "cadhost/names.h"
#include "stored_zip.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"
#include "platform/acad.h"

namespace {

// A path as the file system tells files apart: on Windows without regard to letter case or separator (the host
// keeps the path as given there; on POSIX it is the file found).
std::string AsFileSystemSees(std::string path) {
#if defined(_WIN32)
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
  return path;
}

TEST(PartialMenus, LoadTwiceMakesTwoCopiesAndUnloadRemovesOne) {
  test_common::TempFolder folder;
  test_common::MakeFolders(folder.path() + "/Menus");
  test_common::CopyFile(test_common::DeployPath("BrondelVexo.cuix"), folder.path() + "/Menus/Test.cuix");
  // Written the Windows way, in other letter case.
  const std::wstring path = cadhost::WideFromUtf8(folder.path() + "\\MENUS\\test.CUIX");
  const std::size_t before = cadhost::LoadedMenus().size();

  EXPECT_TRUE(acad::acedLoadPartialMenu(path.c_str()));
  EXPECT_TRUE(acad::acedLoadPartialMenu(path.c_str()));
  EXPECT_EQ(cadhost::LoadedMenus().size(), before + 2);
  EXPECT_EQ(AsFileSystemSees(cadhost::LoadedMenus().back().file), AsFileSystemSees(folder.path() + "/Menus/Test.cuix"));
  EXPECT_EQ(cadhost::LoadedMenus().back().menu.group, "BRONDELVEXO");

  EXPECT_TRUE(acad::acedUnloadPartialMenu(path.c_str()));
  EXPECT_EQ(cadhost::LoadedMenus().size(), before + 1);
  EXPECT_TRUE(acad::acedUnloadPartialMenu(path.c_str()));
  EXPECT_FALSE(acad::acedUnloadPartialMenu(path.c_str()));
  EXPECT_EQ(cadhost::LoadedMenus().size(), before);
}

TEST(PartialMenus, MissingFileOrFolderFails) {
  test_common::TempFolder folder;
  const std::size_t before = cadhost::LoadedMenus().size();
  for (const std::string& path : {folder.path() + "/none.cuix", folder.path(), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(acad::acedLoadPartialMenu(cadhost::WideFromUtf8(path).c_str()));
  }
  EXPECT_FALSE(acad::acedLoadPartialMenu(nullptr));
  EXPECT_EQ(cadhost::LoadedMenus().size(), before);
}

TEST(PartialMenus, FileThatIsNoMenuPackageIsNotLoadedAndSaysWhy) {
  test_common::TempFolder folder;
  const std::size_t before = cadhost::LoadedMenus().size();
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"plain.cuix", "<?xml version=\"1.0\"?>\n<PartialMenu name=\"Plain\"/>\n",
       "not a zip package (no end of central directory)"},
      {"empty.cuix", "", "not a zip package (too short)"},
      {"other.cuix", cadhost_test::StoredZip({{"readme.txt", "x"}}), "the zip package holds no MenuGroup.cui"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_common::WriteFile(folder.File(c.name), c.bytes);
    const std::wstring path = cadhost::WideFromUtf8(folder.File(c.name));
    cadhost::PrintCapture capture;
    EXPECT_FALSE(acad::acedLoadPartialMenu(path.c_str()));
    EXPECT_EQ(capture.text(), "\nCustomization file not loaded: " + folder.File(c.name) + " (" + c.why + ")\n");
  }
  EXPECT_EQ(cadhost::LoadedMenus().size(), before);
}

}  // namespace
