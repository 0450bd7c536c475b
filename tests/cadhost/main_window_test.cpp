// The host's main window and the input state the system changes around a modal wait.
#include <gtest/gtest.h>

#include "platform/acad.h"
#include "platform/win.h"

namespace {

TEST(MainWindow, StartsEnabledInFrontWithTheFocus) {
  win::HWND main = acad::adsw_acadMainWnd();
  ASSERT_TRUE(win::IsWindow(main));
  EXPECT_EQ(acad::adsw_acadMainWnd(), main);
  EXPECT_TRUE(win::IsWindowEnabled(main));
  EXPECT_EQ(win::GetForegroundWindow(), main);
  EXPECT_EQ(win::GetFocus(), main);
}

TEST(MainWindow, DisableWhileWaitingThenGiveEverythingBack) {
  win::HWND main = acad::adsw_acadMainWnd();
  win::HWND placeholder = win::CreateWindowExA(0, "popup", "wait", win::WS_POPUP, 0, 0, 10, 10, main);
  ASSERT_NE(placeholder, nullptr);

  win::HWND remembered = win::GetFocus();
  EXPECT_EQ(win::EnableWindow(main, 0), 0) << "was enabled";
  EXPECT_FALSE(win::IsWindowEnabled(main));
  EXPECT_EQ(win::GetFocus(), nullptr) << "a disabled window loses the focus";
  EXPECT_EQ(win::SetFocus(main), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_NE(win::EnableWindow(main, 0), 0) << "was disabled already";

  EXPECT_NE(win::EnableWindow(main, 1), 0);
  win::DestroyWindow(placeholder);
  EXPECT_NE(win::SetForegroundWindow(main), 0);
  EXPECT_EQ(win::SetFocus(remembered), nullptr);
  EXPECT_EQ(win::GetFocus(), main);
  EXPECT_TRUE(win::IsWindowEnabled(main));
}

TEST(MainWindow, CallsOnWindowsThatAreNotThereFail) {
  win::HWND gone = win::CreateWindowExA(0, "popup", "gone", win::WS_POPUP, 0, 0, 10, 10, nullptr);
  ASSERT_NE(win::SetForegroundWindow(gone), 0);
  win::DestroyWindow(gone);
  EXPECT_EQ(win::GetForegroundWindow(), nullptr);
  EXPECT_EQ(win::EnableWindow(gone, 0), 0);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(win::IsWindowEnabled(gone));
  EXPECT_EQ(win::SetForegroundWindow(gone), 0);
  EXPECT_EQ(win::SetFocus(gone), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  win::SetForegroundWindow(acad::adsw_acadMainWnd());
}

}  // namespace
