#include <cstring>
#include <string>

#include "platform/win/codepage.h"
#include "platform/win/error.h"

namespace win {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their control code point.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == cp) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at text[*pos] and advances *pos. An ill-formed sequence gives one kReplacement
// for its longest well-formed start (at least one byte) and sets *invalid, as Unicode recommends.
char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t* pos, bool* invalid) {
  const unsigned char lead = text[*pos];
  int extra = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    ++*pos;
    *invalid = true;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const std::size_t at = *pos + static_cast<std::size_t>(i);
    const unsigned char lowest = i == 1 ? low : 0x80, highest = i == 1 ? high : 0xBF;
    if (at >= length || text[at] < lowest || text[at] > highest) {
      *pos = at;
      *invalid = true;
      return kReplacement;
    }
    cp = (cp << 6) | (text[at] & 0x3F);
  }
  *pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string* out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

// Hands a converted text to the caller the way both calls do: size query, copy, or a too-small buffer.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* dst, int dstLength) {
  const int needed = static_cast<int>(converted.size());
  if (dstLength == 0) return needed;
  if (needed > dstLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, wchar_t* dst, int dstLength) {
  if (src == nullptr || !KnownCodePage(codePage) || srcLength < -1 || dstLength < 0 ||
      (dst == nullptr && dstLength > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t length = srcLength == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
  if (length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(src);
  std::wstring converted;
  converted.reserve(length);
  if (codePage == CP_UTF8) {
    bool invalid = false;
    for (std::size_t pos = 0; pos < length;) converted.push_back(static_cast<wchar_t>(DecodeUtf8(bytes, length, &pos, &invalid)));
    if (invalid && (flags & MB_ERR_INVALID_CHARS) != 0) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    for (std::size_t i = 0; i < length; ++i) converted.push_back(static_cast<wchar_t>(Cp1252ToCodePoint(bytes[i])));
  }
  return Deliver(converted, dst, dstLength);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const wchar_t* src, int srcLength, char* dst, int dstLength,
                        const char* defaultChar, BOOL* usedDefaultChar) {
  if (src == nullptr || !KnownCodePage(codePage) || srcLength < -1 || dstLength < 0 ||
      (dst == nullptr && dstLength > 0) ||
      (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t length = srcLength == -1 ? std::wcslen(src) + 1 : static_cast<std::size_t>(srcLength);
  if (length == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string converted;
  converted.reserve(length);
  bool usedDefault = false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto cp = static_cast<char32_t>(src[i]);
    if (codePage == CP_UTF8) {
      EncodeUtf8(cp, &converted);
      continue;
    }
    const int byte = CodePointToCp1252(cp);
    if (byte >= 0) {
      converted.push_back(static_cast<char>(byte));
    } else {
      converted.push_back(defaultChar != nullptr ? defaultChar[0] : '?');
      usedDefault = true;
    }
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? 1 : 0;
  return Deliver(converted, dst, dstLength);
}

}  // namespace win
