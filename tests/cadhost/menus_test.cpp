// Partial menus: missing files fail, the same path twice is two copies, paths ignore case and separators.
#include <gtest/gtest.h>

#include "cadhost/menus.h"
#include "cadhost/names.h"
#include "test_common/temp_folder.h"
#include "platform/acad.h"

namespace {

TEST(PartialMenus, LoadTwiceMakesTwoCopiesAndUnloadRemovesOne) {
  test_common::TempFolder folder;
  test_common::MakeFolders(folder.path() + "/Menus");
  test_common::WriteFile(folder.path() + "/Menus/Test.cuix", "<PartialMenu/>");
  // Written the Windows way, in other letter case.
  const std::wstring path = cadhost::WideFromUtf8(folder.path() + "\\MENUS\\test.CUIX");
  const std::size_t before = cadhost::LoadedMenus().size();

  EXPECT_TRUE(acad::acedLoadPartialMenu(path.c_str()));
  EXPECT_TRUE(acad::acedLoadPartialMenu(path.c_str()));
  EXPECT_EQ(cadhost::LoadedMenus().size(), before + 2);
  EXPECT_EQ(cadhost::LoadedMenus().back().file, folder.path() + "/Menus/Test.cuix");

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

}  // namespace
