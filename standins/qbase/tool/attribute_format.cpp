/*
 * Renders a stored attribute value as one line of text. FormatAttribute picks a binary layout by
 * attribute number and hands Elements an element size and a lambda that formats one element at a
 * byte offset, using the little-endian readers. Other numbers become quoted text when the
 * definition, or Printable when there is no definition, allows it. An empty result falls back to
 * Hex, and a value with zero elements gets a placeholder instead.
 */
#include "attribute_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

namespace qbase {
namespace {

// Little-endian: bytes 0x34 0x12 give 4660 (0x1234), and bytes 0xff 0xff give -1 through the final
// signed cast; the caller keeps offset + 1 inside bytes.
std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
  const auto low = static_cast<std::uint8_t>(bytes[offset]);
  const auto high = static_cast<std::uint8_t>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

float FloatAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  // Gathers the four bytes as a little-endian 32-bit pattern, then copies those bits into the
  // float instead of converting the integer's value.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

unsigned ByteAt(const std::string& bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); }

std::string Number(float value) {
  char text[32];
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06 and 0.1f as 0.1.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string SoundLevels(const std::string& bytes, std::size_t offset) {
  static const char* const kBands[] = {"63", "125", "250", "500", "1000", "2000", "4000", "8000"};
  std::string out = "Lw";
  for (int i = 0; i < 8; ++i) out += std::string(" ") + kBands[i] + "=" + std::to_string(ByteAt(bytes, offset + i));
  return out;
}

// Elements of a fixed size, each shown by `show`, separated by "; ".
std::string Elements(const AttributeValue& value, std::size_t size,
                     const std::function<std::string(std::size_t)>& show) {
  // Requiring exactly size times count bytes keeps every offset that show reads in range. Count 3
  // with size 2 needs 6 bytes; 5 bytes give an empty result, so the caller shows hex.
  if (size == 0 || value.bytes.size() != size * static_cast<std::size_t>(value.count)) return std::string();
  std::string out;
  for (std::size_t i = 0; i < static_cast<std::size_t>(value.count); ++i) {
    if (i) out += "; ";
    out += show(i * size);
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out = "hex";
  char pair[4];
  for (unsigned char c : bytes) {
    // Each byte adds three characters, so bytes 0x0a 0xff give "hex 0a ff".
    std::snprintf(pair, sizeof pair, " %02x", c);
    out += pair;
  }
  return out;
}

bool Printable(const std::string& bytes) {
  for (unsigned char c : bytes) {
    // Rejects control bytes and DEL but accepts every byte from 0x80 up, so UTF-8 text counts as
    // printable.
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string FormatAttribute(int number, const AttributeValue& value, const AttributeDefinition* definition) {
  const std::string& b = value.bytes;
  std::string decoded;
  switch (number) {
    case 1110:
    case 1150:
      decoded = Elements(value, 2, [&](std::size_t at) { return std::to_string(Int16At(b, at)); });
      break;
    case 1650:
      // Each element is 22 bytes: three 16-bit integers at offsets 0, 2 and 4, then four floats at
      // 6, 10, 14 and 18.
      decoded = Elements(value, 22, [&](std::size_t at) {
        return "Fnc=" + std::to_string(Int16At(b, at)) + " D1=" + std::to_string(Int16At(b, at + 2)) +
               " D2=" + std::to_string(Int16At(b, at + 4)) + " Qvmin=" + Number(FloatAt(b, at + 6)) +
               " Qvmax=" + Number(FloatAt(b, at + 10)) + " Dpmin=" + Number(FloatAt(b, at + 14)) +
               " Dpmax=" + Number(FloatAt(b, at + 18));
      });
      break;
    case 1651:
      decoded = Elements(value, 8, [&](std::size_t at) {
        return "Qv=" + Number(FloatAt(b, at)) + " Dp=" + Number(FloatAt(b, at + 4));
      });
      break;
    case 1652:
      decoded = Elements(value, 12, [&](std::size_t at) {
        return "A=" + Number(FloatAt(b, at)) + " Qv=" + Number(FloatAt(b, at + 4)) + " Dp=" + Number(FloatAt(b, at + 8));
      });
      break;
    case 1653:
      decoded = Elements(value, 16, [&](std::size_t at) {
        return "Qv=" + Number(FloatAt(b, at)) + " Dp=" + Number(FloatAt(b, at + 4)) + " " + SoundLevels(b, at + 8);
      });
      break;
    case 1654:
      decoded = Elements(value, 8, [&](std::size_t at) { return SoundLevels(b, at); });
      break;
    default:
      // A definition decides by isText alone. Quoted output is never empty, so a quoted value
      // skips the hex fallback below.
      if (definition ? definition->isText : Printable(b)) decoded = Quoted(b);
      break;
  }
  if (decoded.empty() && value.count > 0) decoded = Hex(b);
  // Checked last, so it overrides text or hex. It gives "(no elements)" only for a known non-text
  // attribute, and an empty quoted text otherwise, including when no definition is given.
  if (value.count == 0) decoded = definition && !definition->isText ? "(no elements)" : "\"\"";
  return decoded;
}

}  // namespace qbase
