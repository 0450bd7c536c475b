/*
 * Checks the BSTR helpers: an allocation puts a four-byte byte-length prefix before the characters
 * and a zero after them, an explicit length keeps zeros inside the text, and null stands for the
 * empty text. It also checks conversion between single-byte code pages and BSTR, covering where
 * the terminator is counted, surrogate pairs and characters a code page lacks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com.h"

namespace {

TEST(Bstr, LengthPrefixedWithTerminatingZero) {
  com::BSTR text = com::SysAllocString(OLESTR("Vexor"));
  ASSERT_NE(text, nullptr);
  // Five two-byte characters give a byte length of 5 × 2 = 10.
  EXPECT_EQ(com::SysStringLen(text), 5u);
  EXPECT_EQ(com::SysStringByteLen(text), 10u);
  // The terminator sits just past the counted characters and is not included in SysStringLen.
  EXPECT_EQ(text[5], 0);
  std::uint32_t prefix;
  // The prefix is copied with memcpy instead of being read through a cast pointer, so the read
  // needs no particular alignment.
  std::memcpy(&prefix, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(prefix, 10u) << "the byte length sits in the four bytes before the text";
  com::SysFreeString(text);
}

TEST(Bstr, ExplicitLengthKeepsZerosInsideAndZeroFillsWithoutSource) {
  // With a zero at index 1, scanning for a terminator would give length 1. The explicit length
  // must give 3.
  const com::OLECHAR source[] = {u'a', 0, u'b'};
  com::BSTR text = com::SysAllocStringLen(source, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(com::SysStringLen(text), 3u);
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2], u'b');
  EXPECT_EQ(text[3], 0);
  com::SysFreeString(text);

  // A null source with length 4 gives four zero characters plus the terminator, so the loop checks
  // the five slots 0 to 4.
  com::BSTR blank = com::SysAllocStringLen(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(com::SysStringLen(blank), 4u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], 0);
  com::SysFreeString(blank);
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(com::SysAllocString(nullptr), nullptr);
  EXPECT_EQ(com::SysStringLen(nullptr), 0u);
  com::SysFreeString(nullptr);  // ignored
  // The byte length would be twice this count, which is more than the 32-bit prefix can hold, so
  // the allocation answers null.
  EXPECT_EQ(com::SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr) << "a length that cannot be counted";
}

}  // namespace

namespace {

// AnsiToBstr counts the converted terminator as a character, so even the empty text comes back
// with length 1, holding one zero.
TEST(Bstr, AnsiTextsConvertWithTheirTerminatorInsideTheLength) {
  struct Case {
    const char* text;
    com::UINT codePage;
    std::u16string characters;  // the BSTR's characters, its terminator included
  } cases[] = {
      {"", 0, std::u16string(1, u'\0')},
      {"caf\xE9 \x80", 0, std::u16string(u"caf\u00e9 \u20ac") + u'\0'},     // Windows-1252: é and the euro sign
      {"\xF0\x9F\x98\x80", 65001, std::u16string(u"\U0001F600") + u'\0'},  // UTF-8 beyond the basic plane
  };
  for (const Case& c : cases) {
    com::BSTR text = com::AnsiToBstr(c.text, c.codePage);
    ASSERT_NE(text, nullptr) << c.text;
    // The text is built from SysStringLen characters, so the counted terminator takes part in the
    // comparison.
    EXPECT_EQ(std::u16string(text, com::SysStringLen(text)), c.characters) << c.text;
    com::SysFreeString(text);
    // The same conversion for a peer that takes every character as text: the terminator stays outside.
    com::BSTR textOnly = com::AnsiToBstrTextOnly(c.text, c.codePage);
    ASSERT_NE(textOnly, nullptr) << c.text;
    // The text-only form is exactly one shorter; appending a zero makes it comparable with the
    // same expected characters.
    EXPECT_EQ(std::u16string(textOnly, com::SysStringLen(textOnly)) + u'\0', c.characters) << c.text;
    com::SysFreeString(textOnly);
  }
  // Only the text is passed, so the code page falls back to the default argument; null gives null
  // in both forms.
  EXPECT_EQ(com::AnsiToBstr(nullptr), nullptr);
  EXPECT_EQ(com::AnsiToBstrTextOnly(nullptr), nullptr);
}

TEST(Bstr, BackToAnsiStopsAtTheFirstZeroAndMarksWhatTheCodePageLacks) {
  // Four characters, then a zero, then "rest". Conversion must stop at the zero, so "rest" never
  // appears in the output.
  const std::u16string characters = std::u16string(u"\u00e9\u20ac\u0416\U0001F600") + u'\0' + u"rest";
  com::BSTR text = com::SysAllocStringLen(characters.data(), static_cast<com::UINT>(characters.size()));
  // é and the euro sign have bytes in the default code page. The Cyrillic letter and the two-unit
  // emoji each become one '?'.
  EXPECT_EQ(com::BstrToAnsi(text), "\xE9\x80??") << "a surrogate pair is one character";
  com::SysFreeString(text);
  // A character beyond the basic plane whose last 16 bits name one the code page holds (U+100E9: é) is still
  // one the code page lacks.
  const std::u16string beyond = u"a\xD800\xDCE9z";
  text = com::SysAllocStringLen(beyond.data(), static_cast<com::UINT>(beyond.size()));
  // Three characters in, three bytes out: the pair between a and z becomes a single '?'.
  EXPECT_EQ(com::BstrToAnsi(text), "a?z");
  com::SysFreeString(text);
  // Null converts to the empty string, not to an error.
  EXPECT_EQ(com::BstrToAnsi(nullptr), "");
}

}  // namespace
