/*
 * Tests the clipboard layer in the win namespace: registering formats by name, owning the
 * clipboard through an open window, and who owns a memory block handed to SetClipboardData. The
 * fixture makes two static windows as owners. After each test it clears the fault switches, then
 * closes and empties the clipboard, so no open state or placed data reaches the next test.
 * BlockWith builds the blocks the tests place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/clipboard.h"
#include "platform/win/error.h"
#include "platform/fault_switchboard.h"
#include "platform/win/memory.h"
#include "platform/win/window.h"

namespace {

// Allocates strlen + 1 bytes so the terminator is copied too; "kept" gives a 5-byte block, which
// the refusal test checks with GlobalSize.
win::HGLOBAL BlockWith(const char* text) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(win::GlobalLock(block), text, std::strlen(text) + 1);
  win::GlobalUnlock(block);
  return block;
}

// Owners are real windows: the clipboard refuses a handle that is no window, as Windows does.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    for (win::HWND& window : windows_) {
      window = win::CreateWindowExA(0, "static", "owner", 0, 0, 0, 10, 10, nullptr);
      ASSERT_NE(nullptr, window);
    }
  }
  // Switches are cleared first so the cleanup calls cannot be failed by one left set. Closing
  // first drops any open state a test left, so OpenClipboard(nullptr) can succeed and
  // EmptyClipboard frees any placed block.
  void TearDown() override {
    faults::ClearAll();
    win::CloseClipboard();
    ASSERT_NE(0, win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    win::CloseClipboard();
    for (win::HWND window : windows_) win::DestroyWindow(window);
  }
  // Owners are numbered from 1: Window(1) is windows_[0].
  win::HWND Window(int number) const { return windows_[number - 1]; }

 private:
  win::HWND windows_[2] = {};
};

TEST_F(Clipboard, FormatsByNameWithoutRegardToCase) {
  const win::UINT format = win::RegisterClipboardFormatA("Brondel Test Record");
  // Named formats lie at or above 0xC000, the range Windows gives registered formats.
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(format, win::RegisterClipboardFormatA("BRONDEL test record"));
  EXPECT_NE(format, win::RegisterClipboardFormatA("Another Record"));
  // An empty or null name registers nothing and gives 0.
  EXPECT_EQ(0u, win::RegisterClipboardFormatA(""));
  EXPECT_EQ(0u, win::RegisterClipboardFormatA(nullptr));
}

TEST_F(Clipboard, OneOwnerAtATime) {
  ASSERT_NE(0, win::OpenClipboard(Window(1)));
  // The owner may reopen; another window is refused while it is open.
  EXPECT_NE(0, win::OpenClipboard(Window(1)));
  EXPECT_EQ(0, win::OpenClipboard(Window(2)));
  EXPECT_NE(0, win::CloseClipboard());
  // A second close fails because nothing is open.
  EXPECT_EQ(0, win::CloseClipboard());
  EXPECT_EQ(win::ERROR_CLIPBOARD_NOT_OPEN, win::GetLastError());
  EXPECT_NE(0, win::OpenClipboard(Window(2)));
  EXPECT_NE(0, win::CloseClipboard());

  // The address of an int names no window.
  int notAWindow = 0;
  EXPECT_EQ(0, win::OpenClipboard(&notAWindow));
  EXPECT_EQ(win::ERROR_INVALID_WINDOW_HANDLE, win::GetLastError());
}

TEST_F(Clipboard, PlacedBlocksBelongToTheClipboard) {
  const win::UINT format = win::RegisterClipboardFormatA("Brondel Test Record");
  win::HGLOBAL first = BlockWith("first");
  // Refused because the clipboard is not open; the block stays with the caller.
  EXPECT_EQ(nullptr, win::SetClipboardData(format, first));  // not open
  EXPECT_EQ(win::ERROR_CLIPBOARD_NOT_OPEN, win::GetLastError());

  ASSERT_NE(0, win::OpenClipboard(Window(1)));
  ASSERT_NE(0, win::EmptyClipboard());
  EXPECT_EQ(first, win::SetClipboardData(format, first));
  win::HGLOBAL second = BlockWith("second");
  EXPECT_EQ(second, win::SetClipboardData(format, second));
  // A GlobalSize of 0 is how the test sees that the block was freed.
  EXPECT_EQ(0u, win::GlobalSize(first));  // the replaced block was freed
  ASSERT_NE(0, win::CloseClipboard());

  EXPECT_NE(0, win::IsClipboardFormatAvailable(format));
  // Availability can be asked while closed; the data only while open.
  EXPECT_EQ(nullptr, win::GetClipboardData(format));  // needs the clipboard open
  ASSERT_NE(0, win::OpenClipboard(Window(2)));
  win::HANDLE got = win::GetClipboardData(format);
  ASSERT_EQ(second, got);
  EXPECT_STREQ("second", static_cast<const char*>(win::GlobalLock(got)));
  win::GlobalUnlock(got);
  // The second owner empties it, which frees the block placed by the first.
  ASSERT_NE(0, win::EmptyClipboard());
  EXPECT_EQ(0u, win::GlobalSize(second));
  EXPECT_EQ(0, win::IsClipboardFormatAvailable(format));
}

TEST_F(Clipboard, RefusedCallsLeaveTheBlockWithTheCaller) {
  const win::UINT format = win::RegisterClipboardFormatA("Brondel Test Record");
  ASSERT_NE(0, win::OpenClipboard(Window(1)));
  ASSERT_TRUE(faults::Set("win.EmptyClipboard"));
  EXPECT_EQ(0, win::EmptyClipboard());
  ASSERT_TRUE(faults::Set("win.SetClipboardData"));
  win::HGLOBAL block = BlockWith("kept");
  // A refused call leaves the block allocated: 5 bytes, and GlobalFree returns nullptr once it has
  // freed it.
  EXPECT_EQ(nullptr, win::SetClipboardData(format, block));
  EXPECT_EQ(5u, win::GlobalSize(block));
  EXPECT_EQ(nullptr, win::GlobalFree(block));
  int notABlock = 0;
  // A pointer that is no block fails with ERROR_INVALID_HANDLE.
  EXPECT_EQ(nullptr, win::SetClipboardData(format, &notABlock));
  EXPECT_EQ(win::ERROR_INVALID_HANDLE, win::GetLastError());
  win::CloseClipboard();
  ASSERT_TRUE(faults::Set("win.OpenClipboard"));
  EXPECT_EQ(0, win::OpenClipboard(Window(1)));
}

}  // namespace
