/*
 * Drives the gwclip copy, paste and has-data services through the win clipboard layer. It checks
 * the exact record bytes they write and how paste reads bytes another program may have left. A
 * record is a 2-byte little-endian name length, the name without terminator, a 4-byte
 * little-endian data length, then the data, so the smallest record is 6 bytes. The fixture empties
 * the clipboard before and after each test and also clears the fault switches and host heap faults
 * the tests set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cadhost/control.h"
#include "platform/win/clipboard.h"
#include "platform/win/window.h"
#include "platform/fault_switchboard.h"
#include "platform/win/memory.h"
#include "support/gw_services.h"

namespace {

constexpr char kFormat[] = "Brondel Test Record";

class ClipboardServices : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override {
    faults::ClearAll();
    cadhost::ClearHeapFaults();
    Clear();
  }
  // Closes first in case a test left the clipboard open, so the open that follows can succeed;
  // emptying needs the clipboard open.
  static void Clear() {
    win::CloseClipboard();
    win::OpenClipboard(nullptr);
    win::EmptyClipboard();
    win::CloseClipboard();
  }

  // The bytes of the block on the clipboard under kFormat.
  static std::string ClipboardBytes() {
    // An empty result means no block was found under kFormat.
    EXPECT_NE(0, win::OpenClipboard(nullptr));
    win::HANDLE block = win::GetClipboardData(win::RegisterClipboardFormatA(kFormat));
    std::string bytes;
    if (block != nullptr) {
      bytes.assign(static_cast<const char*>(win::GlobalLock(block)), win::GlobalSize(block));
      win::GlobalUnlock(block);
    }
    win::CloseClipboard();
    return bytes;
  }

  // Puts raw bytes on the clipboard under kFormat, as another program could.
  static void PlaceBytes(const std::string& bytes) {
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
    std::memcpy(win::GlobalLock(block), bytes.data(), bytes.size());
    win::GlobalUnlock(block);
    ASSERT_NE(0, win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    // The same handle must come back, so paste reads exactly this block.
    ASSERT_EQ(block, win::SetClipboardData(win::RegisterClipboardFormatA(kFormat), block));
    win::CloseClipboard();
  }
};

TEST_F(ClipboardServices, RecordByteForByteAndAShortNameBuffer) {
  EXPECT_EQ(0, gwclip_has_data(kFormat));
  // A last argument of 1 empties the clipboard before writing; 0 is the success result.
  ASSERT_EQ(0, gwclip_copy(nullptr, kFormat, "xy", "abc", 3, 1));
  EXPECT_NE(0, gwclip_has_data(kFormat));
  // Worked bytes: name length 2 as 02 00, then "xy", then data length 3 as 03 00 00 00, then
  // "abc", giving 2 + 2 + 4 + 3 = 11 bytes.
  EXPECT_EQ(std::string("\x02\x00xy\x03\x00\x00\x00" "abc", 11), ClipboardBytes());

  char name[2] = {'?', '?'};
  int32_t length = -1;
  // A 2-byte name buffer takes one character plus the terminator, so "xy" comes back as "x". The
  // returned data is a host heap block and is freed with gwGfree.
  void* data = gwclip_paste(nullptr, kFormat, name, sizeof name, &length);
  ASSERT_NE(nullptr, data);
  EXPECT_STREQ("x", name);
  EXPECT_EQ(3, length);
  EXPECT_EQ(0, std::memcmp(data, "abc", 3));
  gwGfree(data);
  EXPECT_NE(0, gwclip_has_data(kFormat));  // pasting leaves the record in place
}

TEST_F(ClipboardServices, EmptyRecord) {
  ASSERT_EQ(0, gwclip_copy(nullptr, kFormat, "", nullptr, 0, 1));
  // Both lengths are zero and nothing follows them, which is the 6-byte minimum.
  EXPECT_EQ(std::string(6, '\0'), ClipboardBytes());
  char name[8] = "old";
  int32_t length = -1;
  // An empty record gives no data block, yet the name is cleared and the length set to 0, as in
  // the failures below.
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, &length));
  EXPECT_STREQ("", name);
  EXPECT_EQ(0, length);
}

TEST_F(ClipboardServices, RecordsWhoseLengthsDoNotFitGiveNothing) {
  // Each block fails one bound check. For example, FF FF read as a signed 16-bit name length is
  // -1, and FF FF FF 7F as a data length is 0x7FFFFFFF, far past an 8-byte block.
  const std::string cases[] = {
      std::string("\x00\x00\x00\x00\x00", 5),                       // shorter than 6 bytes
      std::string("\xFF\xFF" "ab\x00\x00\x00\x00", 8),              // negative name length
      std::string("\x09\x00xy\x00\x00\x00\x00", 8),                 // name longer than the block
      std::string("\x02\x00xy\x04\x00\x00\x00" "abc", 11),          // data longer than the block
      std::string("\x02\x00xy\xFF\xFF\xFF\xFF" "abc", 11),          // negative data length
      std::string("\x02\x00xy\xFF\xFF\xFF\x7F", 8),                 // data length far past the block
  };
  for (const std::string& bytes : cases) {
    // PlaceBytes empties the clipboard each time, so each paste sees only its own case's block.
    PlaceBytes(bytes);
    char name[8] = "old";
    int32_t length = -1;
    EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, &length));
    EXPECT_STREQ("", name);
    EXPECT_EQ(0, length);
  }
}

TEST_F(ClipboardServices, PasteWithoutDataOrArguments) {
  char name[8] = "old";
  int32_t length = -1;
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, &length));  // nothing there
  EXPECT_STREQ("", name);
  EXPECT_EQ(0, length);
  ASSERT_EQ(0, gwclip_copy(nullptr, kFormat, "n", "d", 1, 1));
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, "", name, sizeof name, &length));  // no format
  // A null name buffer, or a null length pointer on the next line, makes paste return null.
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, nullptr, 0, &length));
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, nullptr));
  // A window of the system's "static" class gives a second owner, which holds the clipboard open
  // so that paste's own open is refused.
  win::HWND other = win::CreateWindowExA(0, "static", "other", 0, 0, 0, 10, 10, nullptr);
  ASSERT_NE(0, win::OpenClipboard(other));  // someone else holds it
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, &length));
  win::CloseClipboard();
  win::DestroyWindow(other);
  // Fails the first host heap call, which is paste's copy of the data.
  cadhost::FailHeapCall(1);
  EXPECT_EQ(nullptr, gwclip_paste(nullptr, kFormat, name, sizeof name, &length));
  EXPECT_EQ(1, length);  // the record was read; only its copy failed
}

TEST_F(ClipboardServices, CopyResults) {
  // Result -1 covers argument errors: an empty format, a null name, null data, a negative length,
  // and a name of 32768 characters. That is one past 32767, the largest 16-bit signed length,
  // which still succeeds below.
  EXPECT_EQ(-1, gwclip_copy(nullptr, "", "n", "d", 1, 1));
  EXPECT_EQ(-1, gwclip_copy(nullptr, kFormat, nullptr, "d", 1, 1));
  EXPECT_EQ(-1, gwclip_copy(nullptr, kFormat, std::string(32768, 'n').c_str(), "d", 1, 1));
  EXPECT_EQ(-1, gwclip_copy(nullptr, kFormat, "n", nullptr, 1, 1));
  EXPECT_EQ(-1, gwclip_copy(nullptr, kFormat, "n", "d", -1, 1));
  EXPECT_EQ(0, gwclip_copy(nullptr, kFormat, std::string(32767, 'n').c_str(), "d", 1, 1));

  ASSERT_TRUE(faults::Set("win.GlobalAlloc"));
  // Result -2 reports that the global block for the record could not be allocated.
  EXPECT_EQ(-2, gwclip_copy(nullptr, kFormat, "n", "d", 1, 1));

  const struct {
    const char* call;
  } refusals[] = {{"win.OpenClipboard"}, {"win.EmptyClipboard"},
                  {"win.SetClipboardData"}};
  // Each refused clipboard call gives -3. The fresh open after each one succeeds, which shows that
  // copy closed the clipboard again even though a later step failed.
  for (const auto& refusal : refusals) {
    ASSERT_TRUE(faults::Set(refusal.call));
    EXPECT_EQ(-3, gwclip_copy(nullptr, kFormat, "n", "d", 1, 1));
    EXPECT_NE(0, win::OpenClipboard(nullptr)) << "the clipboard was closed again";
    win::CloseClipboard();
  }
}

TEST_F(ClipboardServices, CopyWithoutEmptyingKeepsOtherFormats) {
  ASSERT_EQ(0, gwclip_copy(nullptr, "Other Record", "o", "1", 1, 1));
  // Writing with 0 does not empty the clipboard, so "Other Record" survives; writing with 1
  // empties first and drops it.
  ASSERT_EQ(0, gwclip_copy(nullptr, kFormat, "n", "2", 1, 0));
  EXPECT_NE(0, gwclip_has_data("Other Record"));
  ASSERT_EQ(0, gwclip_copy(nullptr, kFormat, "n", "3", 1, 1));
  EXPECT_EQ(0, gwclip_has_data("Other Record"));
}

}  // namespace
