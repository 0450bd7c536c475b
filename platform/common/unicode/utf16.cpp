/*
 * Converts between UTF-8, UTF-16 and wide text one code point at a time. Each Next decoder reads
 * one code point at an index and advances the index; each Append encoder writes one. The
 * whole-string converters chain the two. Invalid input turns into the replacement character
 * instead of an error. Wide text counts as UTF-16 where wchar_t is 16 bits and as UTF-32
 * otherwise.
 */
#include "platform/unicode/utf16.h"

namespace unicode {

void AppendUtf16(char32_t c, std::u16string& out) {
  if (c > 0x10FFFF) c = kReplacementCharacter;
  // A surrogate value is written as that single unit.
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  // U+1F600 becomes 0xF600 after the subtraction, then the high unit 0xD800+0x3D = 0xD83D and the
  // low unit 0xDC00+0x200 = 0xDE00.
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Needs at < text.size(). An unpaired surrogate is returned as it is, advancing one unit.
char32_t NextUtf16(std::u16string_view text, std::size_t& at) {
  const char32_t first = text[at++];
  if (first >= 0xD800 && first <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
    return 0x10000 + ((first - 0xD800) << 10) + (text[at++] - 0xDC00);
  }
  return first;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC gives E2 82 AC: 0x20AC>>12 is 2, (0x20AC>>6)&0x3F is 2, and 0x20AC&0x3F is 0x2C.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Needs at < text.size(). A stray continuation byte and the leads C0, C1 and F5..FF each use up
// one byte.
char32_t NextUtf8(std::string_view text, std::size_t& at, bool* broken) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range the second byte may take
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    ++at;
    if (broken != nullptr) *broken = true;
    return kReplacementCharacter;
  }
  for (int i = 1; i <= extra; ++i) {
    const std::size_t next = at + static_cast<std::size_t>(i);
    // Only the second byte has narrowed bounds; those bounds are what refuse overlong forms,
    // surrogates and values past U+10FFFF.
    const unsigned char lowest = i == 1 ? low : 0x80, highest = i == 1 ? high : 0xBF;
    const auto byte = next < text.size() ? static_cast<unsigned char>(text[next]) : 0;
    if (next >= text.size() || byte < lowest || byte > highest) {
      // Stops on the offending byte so it is decoded next as a lead: "E2 41" gives the replacement
      // character and then 'A'. At the end of the text this sets at to size.
      at = next;
      if (broken != nullptr) *broken = true;
      return kReplacementCharacter;
    }
    c = (c << 6) | (byte & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  // Each code point takes no more UTF-16 units than UTF-8 bytes, so this reserve is enough.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) AppendUtf16(NextUtf8(utf8, at), out);
  return out;
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size();) AppendUtf8(NextUtf16(utf16, at), out);
  return out;
}

std::u16string Utf16FromWide(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    // Copied unit for unit without any check.
    return std::u16string(wide.begin(), wide.end());
  } else {
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) AppendUtf16(static_cast<char32_t>(c), out);
    return out;
  }
}

std::wstring WideFromUtf16(std::u16string_view utf16) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return std::wstring(utf16.begin(), utf16.end());
  } else {
    std::wstring out;
    out.reserve(utf16.size());
    // Pairs are joined into one value; a lone surrogate passes through as its own value.
    for (std::size_t at = 0; at < utf16.size();) out.push_back(static_cast<wchar_t>(NextUtf16(utf16, at)));
    return out;
  }
}

std::string Utf8FromWide(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return Utf8FromUtf16(Utf16FromWide(wide));
  } else {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) AppendUtf8(static_cast<char32_t>(c), out);
    return out;
  }
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return WideFromUtf16(Utf16FromUtf8(utf8));
  } else {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) out.push_back(static_cast<wchar_t>(NextUtf8(utf8, at)));
    return out;
  }
}

}  // namespace unicode
