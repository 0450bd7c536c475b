#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/win/error.h"
#include "platform/win/folders.h"
#include "platform/win/window.h"

namespace {

TEST(Windows, ParentOwnerAndGeometry) {
  // "static" is a class the system registers, so that Windows makes these windows too.
  win::HWND main = win::CreateWindowExA(0, "static", "Main", 0, 0, 0, 800, 600, nullptr);
  win::HWND dialog = win::CreateWindowExA(0, "static", "Dialog", win::WS_POPUP, 10, 20, 300, 200, main);
  win::HWND button = win::CreateWindowExA(0, "button", "OK", win::WS_CHILD, 5, 5, 50, 20, dialog);
  ASSERT_NE(nullptr, button);
  // GetParent answers the owner of a top-level window; GW_OWNER only ever the owner.
  EXPECT_EQ(main, win::GetParent(dialog));
  EXPECT_EQ(main, win::GetWindow(dialog, win::GW_OWNER));
  EXPECT_EQ(dialog, win::GetParent(button));
  EXPECT_EQ(nullptr, win::GetWindow(button, win::GW_OWNER));
  EXPECT_EQ(nullptr, win::GetParent(main));

  ASSERT_NE(0, win::SetWindowPos(dialog, nullptr, 100, 50, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER));
  win::RECT rect{};
  ASSERT_NE(0, win::GetWindowRect(dialog, &rect));
  EXPECT_EQ(100, rect.left);
  EXPECT_EQ(50, rect.top);
  EXPECT_EQ(400, rect.right);
  EXPECT_EQ(250, rect.bottom);

  ASSERT_NE(0, win::DestroyWindow(main));  // takes what it owns and parents along
  EXPECT_EQ(0, win::IsWindow(dialog));
  EXPECT_EQ(0, win::IsWindow(button));
  EXPECT_EQ(0, win::GetWindowRect(dialog, &rect));
  EXPECT_EQ(nullptr, win::CreateWindowExA(0, "static", "x", 0, 0, 0, 1, 1, dialog));
}

#ifdef _WIN32
// Windows takes the folder from TMP (then TEMP, then the user's profile).
constexpr char kTempVariable[] = "TMP";
int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }
#else
constexpr char kTempVariable[] = "TMPDIR";
#endif

TEST(Folders, TempPathFromTheEnvironmentWithTrailingSeparator) {
  const char* saved = getenv(kTempVariable);
  const std::string restore = saved != nullptr ? saved : "";
  struct Case {
    const char* tmpdir;
    std::string expected;
#ifdef _WIN32
  } cases[] = {{"C:\\Temp\\x", "C:\\Temp\\x\\"}, {"C:\\Temp\\", "C:\\Temp\\"}};
#else
  } cases[] = {{"/var/tmp", "/var/tmp/"}, {"/var/tmp/", "/var/tmp/"}, {"", "/tmp/"}};
#endif
  for (const Case& c : cases) {
    setenv(kTempVariable, c.tmpdir, 1);
    char buffer[64];
    EXPECT_EQ(c.expected.size(), win::GetTempPathA(sizeof buffer, buffer));
    EXPECT_EQ(c.expected, std::string(buffer));
    EXPECT_EQ(c.expected.size() + 1, win::GetTempPathA(static_cast<win::DWORD>(c.expected.size()), buffer));
  }
  if (saved != nullptr) {
    setenv(kTempVariable, restore.c_str(), 1);
  } else {
    unsetenv(kTempVariable);
  }
}

}  // namespace
