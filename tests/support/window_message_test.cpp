/*
 * Checks DescribeWindowMessage, which turns a message number and its two parameters into a name
 * with decoded fields. Messages without a decoder print W and L as hex, after their name or after
 * the hex number when no name is known.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/diagnostics.h"

namespace {

TEST(DescribeWindowMessage, NamesAndParameters) {
  struct Case {
    win::UINT message;
    win::WPARAM w;
    win::LPARAM l;
    std::string text;
  } cases[] = {
      {0x0111, 0x10005, 0x1234, "WM_COMMAND(idItem=5, hwndCtl=4660, wNotify=1)"},
      {0x7FFF, 0x12, 0x34, "0x7FFF(W=0012, L=00000034)"},
      {0x0002, 1, 2, "WM_DESTROY()"},
      {0x0010, 0, 0, "WM_CLOSE()"},
      {0x0082, 0, 0, "WM_NCDESTROY()"},
      {0x0006, 0x10001, 77, "WM_ACTIVATE(WA_ACTIVE, fMinimized=1, hwnd=77)"},
      {0x0006, 0x2, 0, "WM_ACTIVATE(WA_CLICKACTIVE, fMinimized=0, hwnd=0)"},
      {0x0006, 0x0, 0, "WM_ACTIVATE(WA_INACTIVE, fMinimized=0, hwnd=0)"},
      {0x0006, 0x7, 0, "WM_ACTIVATE(?, fMinimized=0, hwnd=0)"},
      {0x0007, 99, 0, "WM_SETFOCUS(hwnd=99)"},
      {0x0008, 0xABC, 0, "WM_KILLFOCUS(hwndGetsFocus=0000000000000ABC)"},
      {0x0020, 5, 0x00020001, "WM_SETCURSOR(hwndCursor=5, areacode=1, #msgs=2)"},
      {0x0084, 0, 0x00C80064, "WM_NCHITTEST(xPos=100, yPos=200)"},
      {0x0102, 65, 0x001E0001, "WM_CHAR(nVkey=65, repeat=1, scan=1E, ext=0, alt=0, prevstate=Up, trans=Pressed)"},
      {0x0102, 65, static_cast<win::LPARAM>(0xE11E0003u),
       "WM_CHAR(nVkey=65, repeat=3, scan=1E, ext=16777216, alt=536870912, prevstate=Down, trans=Released)"},
      {0x0400, 0x1, 0x2, "WM_USER(W=0001, L=00000002)"},
      {0x8000, 0x1, 0x2, "WM_APP(W=0001, L=00000002)"},
  };
  // Fields come from parameter halves and bits. WM_COMMAND's 0x10005 gives idItem 5 and wNotify 1.
  // WM_CHAR's 0xE11E0003 gives repeat 3, scan 1E, and bits 24, 29, 30 and 31 for ext, alt,
  // prevstate and trans; ext and alt are printed as their masked values.
  for (const Case& c : cases) EXPECT_EQ(c.text, support::DescribeWindowMessage(c.message, c.w, c.l));
}

TEST(DescribeWindowMessage, FirstRowWithTheNumberWins) {
  struct Case {
    win::UINT message;
    std::string name;
  } cases[] = {
      {0x0100, "WM_KEYFIRST"},        {0x0200, "WM_MOUSEFIRST"}, {0x010F, "WM_IME_COMPOSITION"},
      {0x0209, "WM_MBUTTONDBLCLK"},   {0x020A, "WM_MOUSEWHEEL"}, {0x0019, "WM_CTLCOLOR"},
      {0x0280, "WM_IME_REPORT"},      {0x0291, "WM_IMEKEYUP"},   {0x038F, "WM_PENWINLAST"},
  };
  for (const Case& c : cases) {
    // Several names share each of these numbers, and the first row in the table is the one
    // printed, so reordering rows changes the text.
    EXPECT_EQ(c.name + "(W=0000, L=00000000)", support::DescribeWindowMessage(c.message, 0, 0));
  }
}

}  // namespace
