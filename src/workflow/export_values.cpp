/*
 * Reads numbers from export text and packs values into the byte layout of database records.
 * ReadInteger and ReadDecimal skip leading blanks, take one sign and never fail: text with no
 * digits gives 0. The Child* helpers apply them to a named child's text. The Append* helpers write
 * two bytes, one byte or four bytes, low byte first.
 */
#include "workflow/export_values.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

namespace export_values {
namespace {

// A fixed set of blanks, not the locale's, so the same text always reads the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int64_t ReadInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // Only one sign is taken: "--5" reads 0, because the second '-' stops the digits.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // Digits saturate at the int64 maximum instead of overflowing, so "99999999999999999999" gives
    // 9223372036854775807. Text after the digits is ignored: "12abc" gives 12.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

float ReadDecimal(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // "." or "-" alone gives 0, while "-.5" gives -0.5.
  if (digits == 0) return 0.0f;
  std::size_t end = i;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    // An exponent counts only when digits follow it: "1.5e" and "1.5e+" both read 1.5.
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  float value = 0.0f;
  // The sign is left out of the range and applied afterwards. That way a leading '+', which
  // from_chars would refuse, is accepted too.
  const auto parsed = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (parsed.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone out of float's range: a huge number becomes infinity and a tiny one 0,
    // as strtof gives them. Whether it is huge or tiny, the same number read as a double tells.
    double wide = 0.0;
    const auto again = std::from_chars(text.data() + start, text.data() + end, wide, std::chars_format::general);
    // "1e39" still fits a double, and being at least 1 it gives infinity. "1e-400" is out of range
    // even as a double, so its negative exponent makes it 0.
    const bool tiny = again.ec == std::errc::result_out_of_range ? negativeExponent : wide < 1.0;
    value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
  }
  return negative ? -value : value;
}

std::int64_t ChildInteger(const xml::Element& parent, const char* name) {
  return ReadInteger(parent.FirstChildElement(name).GetText());
}

float ChildDecimal(const xml::Element& parent, const char* name) {
  return ReadDecimal(parent.FirstChildElement(name).GetText());
}

float BoundDpmin(float dpmin, float dpmax) {
  // (0, 15) gives 0.1, (0.0005, 30) gives 1.0 and (2.5, anything) keeps 2.5.
  if (dpmin < 0.001f && dpmax <= 20.0f) return 0.1f;
  if (dpmin < 1.0f) return 1.0f;
  return dpmin;
}

std::string QModelKey(const std::string& id) {
  // Keeps at most the first 30 bytes and upper-cases ASCII letters only.
  std::string key = id.substr(0, 30);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::string ParameterText(const xml::Element& parameters) {
  std::string text;
  for (const xml::Element& child : parameters.ChildElements()) {
    const std::string value = child.GetText(false);
    if (value.empty()) continue;
    if (!text.empty()) text += ";";
    // Children <a>1</a><b/><c>x</c> give "a=1;c=x": empty children are dropped.
    text += child.Value() + "=" + value;
  }
  return text;
}

void AppendInt16(std::string& bytes, std::int64_t value) {
  // Only the low 16 bits are kept, in two's complement: -1 gives FF FF and 70000 (0x11170) gives
  // 70 11.
  const auto bits = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFF);
  bytes += static_cast<char>(bits & 0xFF);
  bytes += static_cast<char>(bits >> 8);
}

void AppendByte(std::string& bytes, std::int64_t value) {
  bytes += static_cast<char>(static_cast<std::uint64_t>(value) & 0xFF);
}

void AppendFloat(std::string& bytes, float value) {
  std::uint32_t bits = 0;
  // memcpy takes the float's bit pattern unchanged. 1.0f (0x3F800000) is then appended as 00 00 80
  // 3F.
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
}

}  // namespace export_values
