// The brace text form of GUIDs: portable, shared by the POSIX and the Win32 side of the COM port.
#include "platform/com/guid.h"

#include <cstdio>
#include <cstring>

namespace com {
namespace {

// Returns -1 for any character that is not a hexadecimal digit, which makes ReadHex fail.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at text[*at]; advances *at.
bool ReadHex(const std::string& text, std::size_t* at, int digits, std::uint32_t* value) {
  // Each digit adds four bits, so "1A" gives 0x1A and eight digits fill all 32 bits; on failure
  // *value is left alone, though *at may already have moved.
  std::uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    if (*at >= text.size()) return false;
    int d = HexValue(text[*at]);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
    ++*at;
  }
  *value = v;
  return true;
}

bool Expect(const std::string& text, std::size_t* at, char c) {
  if (*at >= text.size() || text[*at] != c) return false;
  ++*at;
  return true;
}

}  // namespace

std::string GuidToString(REFGUID g) {
  // 38 characters of text plus the terminating zero.
  char buffer[39];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buffer;
}

bool GuidFromString(const std::string& text, GUID* guid) {
  // Only the exact 38-character braced form is accepted: no missing braces, spaces or other
  // lengths.
  if (!guid || text.size() != 38) return false;
  GUID g{};
  std::size_t at = 0;
  std::uint32_t v = 0;
  if (!Expect(text, &at, '{') || !ReadHex(text, &at, 8, &v)) return false;
  g.Data1 = v;
  if (!Expect(text, &at, '-') || !ReadHex(text, &at, 4, &v)) return false;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!Expect(text, &at, '-') || !ReadHex(text, &at, 4, &v)) return false;
  g.Data3 = static_cast<std::uint16_t>(v);
  if (!Expect(text, &at, '-')) return false;
  for (int i = 0; i < 8; ++i) {
    // The last group is split as two bytes, a hyphen, then six bytes, matching
    // "-XXXX-XXXXXXXXXXXX" in GuidToString.
    if (i == 2 && !Expect(text, &at, '-')) return false;
    if (!ReadHex(text, &at, 2, &v)) return false;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  // The output GUID is written only when the whole text parsed, with nothing after the closing
  // brace.
  if (!Expect(text, &at, '}') || at != text.size()) return false;
  *guid = g;
  return true;
}

}  // namespace com
