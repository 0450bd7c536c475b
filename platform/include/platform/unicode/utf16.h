// UTF-16 (what BSTRs and COM texts hold) to and from code points, UTF-8 and wchar_t texts: the one codec of the
// ports, the system and the stand-ins (target brondel_unicode: no state, no dependency).
//
// A surrogate pair is one code point. An unpaired surrogate is kept as its own value wherever the target can
// hold it (UTF-16, wide texts), so that such a text goes through unchanged, and becomes U+FFFD in UTF-8, which
// cannot hold it. Zero characters are text like any other: callers that stop at the first one say so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// U+D800 to U+DFFF: a half of a surrogate pair, no character on its own.
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Appends one code point: a surrogate pair beyond U+FFFF, U+FFFD beyond U+10FFFF.
void AppendUtf16(char32_t c, std::u16string& out);
// The code point at text[at], with `at` moved past it (at < text.size()): a surrogate pair joined, an unpaired
// surrogate as it is.
char32_t NextUtf16(std::u16string_view text, std::size_t& at);

// Appends one code point; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(char32_t c, std::string& out);
// The code point at text[at], with `at` moved past it (at < text.size()). An ill-formed sequence (overlong, a
// surrogate, beyond U+10FFFF, cut short) gives one U+FFFD for its longest well-formed start, at least one byte,
// as Unicode recommends and Windows does; `broken` is then set when given.
char32_t NextUtf8(std::string_view text, std::size_t& at, bool* broken = nullptr);

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// wchar_t is UTF-16 on Windows and one code point elsewhere; these hide the difference.
std::u16string Utf16FromWide(std::wstring_view wide);
std::wstring WideFromUtf16(std::u16string_view utf16);
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace unicode
