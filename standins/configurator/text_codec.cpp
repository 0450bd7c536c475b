/*
 * Converts UTF-8 text for output: HTML, XML and JSON escaping, log-safe rendering and conversion
 * to Windows-1252, plus parsing and formatting of decimal numbers. Every UTF-8 walk goes through
 * DecodeUtf8, which reports a broken sequence as -1 with length 1, so each bad byte becomes one
 * '?' and decoding resumes at the next byte. EscapeHtml and JsonString sanitise before escaping,
 * so their output is valid UTF-8, while EscapeXml escapes the bytes as given.
 */
#include "configurator/text_codec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace configurator {
namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point or -1 for a broken sequence (then `len` = 1).
long DecodeUtf8(const std::string& s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b0 < 0x80) return b0;
  std::size_t need;
  long cp;
  if ((b0 & 0xE0) == 0xC0) { need = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { need = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { need = 3; cp = b0 & 0x07; }
  else return -1;
  for (std::size_t k = 1; k <= need; ++k) {
    // A sequence cut short by the end of the string counts as broken.
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  static const long kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, values past U+10FFFF and surrogates. For example, C0 80 decodes to 0,
  // which is below kMin[1] = 0x80.
  if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  len = need + 1;
  return cp;
}

// The code points of Windows-1252's bytes 0x80 to 0x9F (0 where the byte is undefined).
constexpr long kHigh1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

std::string EscapeHtml(const std::string& utf8) {
  std::string out;
  for (char c : SanitiseUtf8(utf8)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Escapes only &, < and >, so quotes pass through unchanged; the input is not sanitised first.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : SanitiseUtf8(utf8)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string SanitiseUtf8(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len;
    long cp = DecodeUtf8(bytes, i, len);
    if (cp < 0) out += '?';
    else out.append(bytes, i, len);
    i += len;
  }
  return out;
}

std::string PrintableForLog(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t len;
    const long cp = DecodeUtf8(bytes, i, len);
    if (cp < 0) {
      out += '?';
    } else if (cp < 0x20 || cp == '\\' || (cp >= 0x7F && cp <= 0x9F)) {
      static const char kDigits[] = "0123456789abcdef";
      out += "\\x";
      out += kDigits[(cp >> 4) & 15];
      out += kDigits[cp & 15];
    } else {
      out.append(bytes, i, len);
    }
    i += len;
  }
  return out;
}

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len;
    long cp = DecodeUtf8(utf8, i, len);
    i += len;
    if (cp < 0) { out += '?'; continue; }
    // ASCII and U+00A0 to U+00FF have the same byte values in Windows-1252.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
    char mapped = '?';
    // Other code points are looked up in the 0x80 to 0x9F table, so U+20AC gives 0x80. Zero
    // entries never match, because cp is at least 0x80 here, and anything unlisted stays '?'.
    for (int k = 0; k < 32; ++k)
      if (kHigh1252[k] == cp) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

std::optional<double> ParsePositiveDecimal(const std::string& text) {
  // Accepts at most 32 characters of digits with at most one point, such as "2.5" or ".5". Signs,
  // exponents and "." alone are refused, and a zero such as "0.0" fails the positive check.
  if (text.empty() || text.size() > 32) return std::nullopt;
  bool digits = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digits) return std::nullopt;
  double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::string FormatNumber(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Zeros are trimmed only when a point was printed. FormatNumber(2.50, 2) gives "2.5", while
  // FormatNumber(30, 0) stays "30". A value of -0.001 at 2 decimals prints "-0.00", trims to "-0"
  // and then becomes "0".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace configurator
