/*
 * Tests window centering, the growing array helper and module version text. CenterWindow moves a
 * window's centre onto its owner's rectangle, or onto the screen when it has no owner.
 * AppendArrayItem copies each item onto the end of an array it grows, which the caller frees with
 * std::free. GetModuleVersionText reads the version of a loaded module, matching the name in any
 * letter case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/win/window.h"
#include "support/utilities.h"

namespace {

win::RECT RectOf(win::HWND window) {
  win::RECT rect{};
  win::GetWindowRect(window, &rect);
  return rect;
}

TEST(CenterWindow, OnTheOwnerOrTheScreen) {
  // Windows makes windows only of registered classes: the system's "static" serves on both platforms.
  win::HWND owner = win::CreateWindowExA(0, "static", "Host", 0, 101, 51, 801, 601, nullptr);  // 101..902, 51..652
  win::HWND dialog = win::CreateWindowExA(0, "static", "Dialog", win::WS_POPUP, 0, 0, 301, 201, owner);
  support::CenterWindow(dialog);
  win::RECT rect = RectOf(dialog);
  // Worked: the owner's centre is (101 + 902) / 2 = 501, less 301 / 2 = 150, which gives 351.
  // Vertically, (51 + 652) / 2 = 351, less 100, gives 251.
  EXPECT_EQ((101 + 902) / 2 - 301 / 2, rect.left);  // integer halves truncate
  EXPECT_EQ((51 + 652) / 2 - 201 / 2, rect.top);
  EXPECT_EQ(301, rect.right - rect.left);
  EXPECT_EQ(201, rect.bottom - rect.top);

  // An odd screen size shows that the ownerless case truncates as well: (1281 - 300) / 2 = 490 and
  // (1025 - 200) / 2 = 412.
  win::SetScreenSize(1281, 1025);
  win::HWND lonely = win::CreateWindowExA(0, "static", "Alone", win::WS_POPUP, 5, 5, 300, 200, nullptr);
  support::CenterWindow(lonely);
  rect = RectOf(lonely);
  EXPECT_EQ((1281 - 300) / 2, rect.left);
  EXPECT_EQ((1025 - 200) / 2, rect.top);
  // The usual screen size is put back for the tests that follow.
  win::SetScreenSize(1920, 1080);

  // Not a window: no window moves.
  const win::RECT ownerBefore = RectOf(owner), dialogBefore = RectOf(dialog), lonelyBefore = RectOf(lonely);
  support::CenterWindow(nullptr);
  for (const auto& [window, before] : {std::pair{owner, ownerBefore}, std::pair{dialog, dialogBefore},
                                       std::pair{lonely, lonelyBefore}}) {
    const win::RECT after = RectOf(window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
  }
  win::DestroyWindow(owner);
  win::DestroyWindow(lonely);
}

TEST(AppendArrayItem, GrowsAndCopies) {
  struct Record16 {
    char bytes[16];
  };
  void* array = nullptr;
  int count = 0;
  Record16 item{};
  for (int i = 0; i < 5; ++i) {
    std::memset(item.bytes, 'a' + i, sizeof item.bytes);
    // Each call copies 16 bytes and increments count; checking the last byte of each record shows
    // the copies do not overlap.
    ASSERT_EQ(0, support::AppendArrayItem(&array, &count, sizeof item, &item));
  }
  ASSERT_EQ(5, count);
  const auto* records = static_cast<const Record16*>(array);
  for (int i = 0; i < 5; ++i) EXPECT_EQ('a' + i, records[i].bytes[15]);
  std::free(array);
}

TEST(AppendArrayItem, BadArguments) {
  void* array = nullptr;
  int count = 0;
  const short item = 2;
  EXPECT_EQ(-1, support::AppendArrayItem(nullptr, &count, 2, &item));
  EXPECT_EQ(-1, support::AppendArrayItem(&array, nullptr, 2, &item));
  EXPECT_EQ(-1, support::AppendArrayItem(&array, &count, 2, nullptr));
  EXPECT_EQ(-1, support::AppendArrayItem(&array, &count, 0, &item));
  // A negative count is refused like the null and zero-size arguments, and no array is allocated
  // by any of them.
  count = -1;
  EXPECT_EQ(-1, support::AppendArrayItem(&array, &count, 2, &item));
  EXPECT_EQ(nullptr, array);
}

TEST(GetModuleVersionText, LeavesOutZeroParts) {
  struct Case {
    const char* module;
    const char* version;
  } cases[] = {
#ifdef _WIN32
      // Windows adds ".dll" to a name without extension; the ports are linked into the program here.
      {"SUPPORT_TEST.EXE", "2019.1"},  // 2019.0.1.0, any letter case
      {"support_test", ""},
#else
      {"support_test", "2019.1"},              // 2019.0.1.0
      {"LIBBRONDEL_PLATFORM.SO", "2019.6.1"},  // the project's 2019.6.1.0, any letter case
      {"linux-vdso.so.1", ""},                 // loaded, but no file to read a version from
#endif
      {"Brondel_R23_x64.arx", ""},  // not loaded here
  };
  // Zero parts are dropped wherever they fall: 2019.0.1.0 reads "2019.1" and 2019.6.1.0 reads
  // "2019.6.1". An unloaded module, or one with no file to read, gives an empty string.
  for (const Case& c : cases) EXPECT_EQ(c.version, support::GetModuleVersionText(c.module)) << c.module;
}

}  // namespace
