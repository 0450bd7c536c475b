// The host's main window and the input state the system changes around a modal wait.
#include <gtest/gtest.h>

#include "platform/acad.h"
#include "platform/win.h"

namespace {

// The error a call on a window that is not there sets: the port's POSIX side gives ERROR_INVALID_HANDLE, the
// system ERROR_INVALID_WINDOW_HANDLE.
#if defined(_WIN32)
constexpr win::DWORD kNoWindowError = 1400;  // ERROR_INVALID_WINDOW_HANDLE
#else
constexpr win::DWORD kNoWindowError = win::ERROR_INVALID_HANDLE;
#endif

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
  win::HWND placeholder = win::CreateWindowExA(0, "static", "wait", win::WS_POPUP, 0, 0, 10, 10, main);
  ASSERT_NE(placeholder, nullptr);

  win::HWND remembered = win::GetFocus();
  EXPECT_EQ(win::EnableWindow(main, 0), 0) << "was enabled";
  EXPECT_FALSE(win::IsWindowEnabled(main));
  EXPECT_EQ(win::GetFocus(), nullptr) << "a disabled window loses the focus";
  EXPECT_EQ(win::SetFocus(main), nullptr);
#if !defined(_WIN32)
  // The system documents no error for the refusal (Wine sets none).
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
#endif
  EXPECT_NE(win::EnableWindow(main, 0), 0) << "was disabled already";

  EXPECT_NE(win::EnableWindow(main, 1), 0);
  win::DestroyWindow(placeholder);
  EXPECT_NE(win::SetForegroundWindow(main), 0);
  EXPECT_EQ(win::SetFocus(remembered), nullptr);
  EXPECT_EQ(win::GetFocus(), main);
  EXPECT_TRUE(win::IsWindowEnabled(main));
}

TEST(MainWindow, CallsOnWindowsThatAreNotThereFail) {
  win::HWND gone = win::CreateWindowExA(0, "static", "gone", win::WS_POPUP, 0, 0, 10, 10, nullptr);
  ASSERT_NE(win::SetForegroundWindow(gone), 0);
  win::DestroyWindow(gone);
  EXPECT_EQ(win::GetForegroundWindow(), nullptr);
  EXPECT_EQ(win::EnableWindow(gone, 0), 0);
  EXPECT_EQ(win::GetLastError(), kNoWindowError);
  EXPECT_FALSE(win::IsWindowEnabled(gone));
  EXPECT_EQ(win::SetForegroundWindow(gone), 0);
  EXPECT_EQ(win::SetFocus(gone), nullptr);
  EXPECT_EQ(win::GetLastError(), kNoWindowError);
  win::SetForegroundWindow(acad::adsw_acadMainWnd());
}

}  // namespace
