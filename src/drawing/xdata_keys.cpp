/*
 * Parses "key=value" texts for extended data. SplitKeyValue trims the key and upper-cases it, and
 * XDataKeysEqual compares keys with the same ASCII-only case folding.
 */
#include "drawing/xdata_keys.h"

#include <cstring>

namespace VXUtils {

namespace {

// Compared as unsigned so that accented ANSI letters (above 0x7F) are never taken for control characters.
bool BelowBang(char c) { return static_cast<unsigned char>(c) < static_cast<unsigned char>('!'); }

// Only the ASCII letters a to z change, so accented letters are compared exactly.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string TrimText(const std::string& text) {
  std::string::size_type start = 0;
  while (start < text.size() && BelowBang(text[start])) ++start;
  std::string trimmed = text.substr(start);
  if (!trimmed.empty() && BelowBang(trimmed.back())) trimmed.pop_back();
  return trimmed;
}

// Returns -1 when there is no "=", when "=" lies at kXDataKeyLimit or beyond, or when the key is
// blank. Otherwise it returns the length of the value copied, which is clipped to size - 1, or 0
// when there is no buffer. Only the key is trimmed: "  dn= 20" gives key "DN" and value " 20",
// length 3.
int SplitKeyValue(const std::string& text, std::string& key, char* value, std::size_t size) {
  key.clear();
  if (value != nullptr && size > 0) value[0] = '\0';
  const std::string::size_type equals = text.find('=');
  if (equals == std::string::npos || equals >= kXDataKeyLimit) return -1;
  std::string trimmed = TrimText(text.substr(0, equals));
  if (trimmed.empty()) return -1;
  for (char& c : trimmed) c = Upper(c);
  key = trimmed;
  if (value == nullptr || size == 0) return 0;
  const std::string rest = text.substr(equals + 1);
  const std::size_t length = rest.size() < size - 1 ? rest.size() : size - 1;
  std::memcpy(value, rest.data(), length);
  value[length] = '\0';
  return static_cast<int>(length);
}

bool XDataKeysEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::string::size_type i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace VXUtils
