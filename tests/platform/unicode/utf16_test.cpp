/*
 * Tests the unicode module's conversions between UTF-8, UTF-16 and wide text, and its
 * one-code-point-at-a-time readers and writers. The cases fix how malformed input turns into
 * U+FFFD and how unpaired surrogates are kept or replaced. UTF-16 results are compared through
 * Hex, so a failure shows code units rather than raw char16_t values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/unicode/utf16.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string Hex(const std::u16string& text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// The cases pin down the replacement rule. A valid but unfinished prefix such as E2 82 gives a
// single U+FFFD. Bytes that can never continue a valid sequence give one U+FFFD each: an overlong
// C0, a surrogate lead ED A0, or F4 90 above U+10FFFF.
TEST(Utf16Codec, FromUtf8) {
  const struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ASCII", "part", u"part"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac"},
      {"beyond the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"the last code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"a zero inside is text", "a\0b"s, u"a\0b"s},
      {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
      {"a sequence cut short: one U+FFFD for it", "\xE2\x82z", u"\uFFFDz"},
      {"cut short at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"no lead byte at all", "\xFF", u"\uFFFD"},
  };
  // Both sides go through Hex, so a mismatch prints the code units of what came out and of what
  // was expected.
  for (const Case& c : cases) EXPECT_EQ(Hex(unicode::Utf16FromUtf8(c.utf8)), Hex(c.utf16)) << c.what;
}

TEST(Utf16Codec, ToUtf8) {
  const struct Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"ASCII", u"part", "part"},
      {"two and three bytes", u"\u00e9\u20ac", "\xC3\xA9\xE2\x82\xAC"},
      {"a surrogate pair is one code point", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"a zero inside is text", u"a\0b"s, "a\0b"s},
      {"a high surrogate alone", u"a\xD83Dz", "a\xEF\xBF\xBDz"},
      {"a high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
      {"a low surrogate alone", u"\xDE00z", "\xEF\xBF\xBDz"},
      {"two high surrogates, then a pair", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"the empty text", u"", ""},
  };
  // On this side an unpaired surrogate, high or low, becomes EF BF BD (U+FFFD) in UTF-8. A high
  // surrogate followed by a pair costs only the first unit.
  for (const Case& c : cases) EXPECT_EQ(unicode::Utf8FromUtf16(c.utf16), c.utf8) << c.what;
}

TEST(Utf16Codec, CodePointsOneAtATime) {
  std::u16string out;
  for (char32_t c : {U'a', U'\u20ac', U'\U0001F600', static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000)})
    unicode::AppendUtf16(c, out);
  // AppendUtf16 writes U+1F600 as the pair D83D DE00 and writes 0xD800 as one unit. 0x110000
  // becomes FFFD.
  EXPECT_EQ(Hex(out), Hex(u"a\u20ac\xD83D\xDE00\xD800\uFFFD")) << "a surrogate goes through, beyond U+10FFFF does not";

  const std::u16string text = u"\xD83D\xDE00\xDC00\xD800";
  std::size_t at = 0;
  // NextUtf16 moves at past both units of a pair (0 to 2) and one unit for a lone surrogate,
  // ending at text.size() after 0xD800.
  EXPECT_EQ(unicode::NextUtf16(text, at), U'\U0001F600');
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(unicode::NextUtf16(text, at), char32_t{0xDC00}) << "an unpaired surrogate comes back as it is";
  EXPECT_EQ(unicode::NextUtf16(text, at), char32_t{0xD800});
  EXPECT_EQ(at, text.size());

  bool broken = false;
  std::size_t pos = 0;
  EXPECT_EQ(unicode::NextUtf8("\xC3\xA9"sv, pos, &broken), U'\u00e9');
  EXPECT_FALSE(broken);
  pos = 0;
  // A lone lead byte C3 with nothing after it gives the replacement character and sets broken. pos
  // still moves one byte, so a loop over broken text always advances.
  EXPECT_EQ(unicode::NextUtf8("\xC3"sv, pos, &broken), unicode::kReplacementCharacter);
  EXPECT_TRUE(broken);
  EXPECT_EQ(pos, 1u);
}

TEST(Utf16Codec, WideTextsWhateverTheWidthOfWchar) {
  const std::wstring wide = L"\u00e9\U0001F600";
  const std::u16string utf16 = unicode::Utf16FromWide(wide);
  EXPECT_EQ(Hex(utf16), Hex(u"\u00e9\xD83D\xDE00"));
  EXPECT_EQ(unicode::WideFromUtf16(utf16), wide);
  EXPECT_EQ(unicode::Utf8FromWide(wide), "\xC3\xA9\xF0\x9F\x98\x80");
  // The trailing FF is no UTF-8 at all and adds exactly one U+FFFD after the two good characters.
  EXPECT_EQ(unicode::WideFromUtf8("\xC3\xA9\xF0\x9F\x98\x80\xFF"), wide + L"\uFFFD");
  // An unpaired surrogate survives the way to a wide text and back.
  const std::u16string lone = u"a\xDC00";
  // The lone DC00 must come back unchanged, whether wchar_t holds UTF-16 units or whole code
  // points.
  EXPECT_EQ(Hex(unicode::Utf16FromWide(unicode::WideFromUtf16(lone))), Hex(lone));
}

}  // namespace
