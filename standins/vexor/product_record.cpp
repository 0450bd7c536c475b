/*
 * Keeps raw attribute bytes in a record Node as "Attribute" children and reads them back.
 * AppendRecordAttribute adds Number, Count and upper-case hex Bytes. RecordAttributeBytes decodes
 * the first child whose Number matches, and RecordText passes those bytes through Utf8FromAnsi.
 */
#include "vexor/product_record.h"

#include <cstdlib>

#include "ansi_text.h"

namespace vexor {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void AppendRecordAttribute(Node& record, int number, int count, const std::string& bytes) {
  Node attribute("Attribute");
  attribute.SetTextAt("Number", std::to_string(number));
  attribute.SetTextAt("Count", std::to_string(count));
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Two digits per byte, high nibble first: 0xE9 gives "E9".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  attribute.SetTextAt("Bytes", hex);
  record.children.push_back(std::move(attribute));
}

bool RecordAttributeBytes(const Node& record, int number, std::string* bytes) {
  for (const Node& attribute : record.children) {
    // Number is compared as decimal text, so "07" never matches 7.
    if (!EqualsNoCase(attribute.name, "Attribute") || attribute.TextAt("Number") != std::to_string(number)) continue;
    const std::string hex = attribute.TextAt("Bytes");
    // Any failure leaves *bytes untouched, and a later attribute with the same number is never
    // tried.
    if (hex.size() % 2 != 0) return false;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
    }
    *bytes = std::move(out);
    return true;
  }
  return false;
}

std::string RecordText(const Node& record, int number) {
  std::string bytes;
  // Missing and undecodable attributes both give an empty text.
  if (!RecordAttributeBytes(record, number, &bytes)) return {};
  // The bytes are handed over as a C string, so the text ends at the first zero byte.
  return Utf8FromAnsi(bytes.c_str());
}

}  // namespace vexor
