#include <gtest/gtest.h>

#include <string>

#include "platform/win/codepage.h"
#include "platform/win/error.h"
#include "test_common/wine.h"

namespace {

std::wstring ToWide(win::UINT codePage, const std::string& bytes) {
  const int length = win::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  EXPECT_EQ(length, win::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length));
  return wide;
}

std::string ToBytes(win::UINT codePage, const std::wstring& wide, win::BOOL* usedDefault = nullptr) {
  const int length = win::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                              nullptr, usedDefault);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  EXPECT_EQ(length, win::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0],
                                             length, nullptr, usedDefault));
  return bytes;
}

TEST(CodePage, AnsiIsWindows1252BothWays) {
  struct Case {
    std::string ansi;
    std::wstring wide;
  } cases[] = {
      {"plain", L"plain"},
      {"\x80 \x8A\x9F", L"\u20AC \u0160\u0178"},   // the bytes 0x80..0x9F that differ from Latin-1
      {"\xE4\xF6\xFC\xDF", L"\u00E4\u00F6\u00FC\u00DF"},
      {"\x81\x8D\x8F\x90\x9D", L"\u0081\u008D\u008F\u0090\u009D"},  // unassigned bytes keep their code point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.wide, ToWide(win::CP_ACP, c.ansi)) << c.ansi;
    EXPECT_EQ(c.ansi, ToBytes(win::CP_ACP, c.wide)) << c.ansi;
  }
}

TEST(CodePage, AnsiMarksCharactersItCannotShow) {
  win::BOOL usedDefault = 0;
  EXPECT_EQ("a?b", ToBytes(win::CP_ACP, L"a\u4E2Db", &usedDefault));
  EXPECT_NE(0, usedDefault);
  EXPECT_EQ("ab", ToBytes(win::CP_ACP, L"ab", &usedDefault));
  EXPECT_EQ(0, usedDefault);
}

TEST(CodePage, Utf8BothWaysAndInvalidBytes) {
  EXPECT_EQ(L"\u00E4\u20AC\U0001F600", ToWide(win::CP_UTF8, "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"));
  EXPECT_EQ("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", ToBytes(win::CP_UTF8, L"\u00E4\u20AC\U0001F600"));
  // A stray continuation byte, an overlong form (each of its bytes) and a cut sequence (one replacement for
  // the whole start).
  EXPECT_EQ(L"a\uFFFDb\uFFFD\uFFFDd\uFFFD", ToWide(win::CP_UTF8, std::string("a\x80" "b\xC0\xAF" "d\xE2\x82")));
  const char invalid[] = "x\xFFy";
  win::SetLastError(0);
  EXPECT_EQ(0, win::MultiByteToWideChar(win::CP_UTF8, win::MB_ERR_INVALID_CHARS, invalid, -1, nullptr, 0));
  EXPECT_EQ(win::ERROR_NO_UNICODE_TRANSLATION, win::GetLastError());
}

TEST(CodePage, TerminatorAndBufferRules) {
  // Length -1 counts the terminator; a buffer one short fails with ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(4, win::MultiByteToWideChar(win::CP_ACP, 0, "abc", -1, nullptr, 0));
  wchar_t small[3];
  EXPECT_EQ(0, win::MultiByteToWideChar(win::CP_ACP, 0, "abc", -1, small, 3));
  EXPECT_EQ(win::ERROR_INSUFFICIENT_BUFFER, win::GetLastError());
  wchar_t exact[4];
  EXPECT_EQ(4, win::MultiByteToWideChar(win::CP_ACP, 0, "abc", -1, exact, 4));
  EXPECT_STREQ(L"abc", exact);

  // 9 is no code page anywhere.
  EXPECT_EQ(0, win::MultiByteToWideChar(9, 0, "abc", -1, nullptr, 0));
  EXPECT_EQ(win::ERROR_INVALID_PARAMETER, win::GetLastError());
}

TEST(CodePage, EncodedSurrogateIsOneReplacementPerByte) {
  // Unicode's practice, which Windows follows since it conforms to Unicode for UTF-8: ED may only be followed
  // by 80..9F, so ED, A0 and 80 are each an ill-formed piece of their own.
  if (test_common::UnderWine()) GTEST_SKIP() << "Wine 8 replaces ED A0 80 with two U+FFFD";
  EXPECT_EQ(L"c\uFFFD\uFFFD\uFFFDd", ToWide(win::CP_UTF8, std::string("c\xED\xA0\x80" "d")));
}

TEST(CodePage, Utf8TakesNoDefaultCharacter) {
  // Documented for WideCharToMultiByte: with CP_UTF8 the default character and its flag must be null.
  if (test_common::UnderWine()) GTEST_SKIP() << "Wine 8 ignores the default character for CP_UTF8";
  const char dash[] = "-";
  win::BOOL used = 0;
  EXPECT_EQ(0, win::WideCharToMultiByte(win::CP_UTF8, 0, L"x", -1, nullptr, 0, dash, &used));
  EXPECT_EQ(win::ERROR_INVALID_PARAMETER, win::GetLastError());
}

}  // namespace
