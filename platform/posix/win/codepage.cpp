/*
 * Implements MultiByteToWideChar and WideCharToMultiByte for just two code pages: CP_UTF8, and
 * CP_ACP taken as Windows-1252. Both check their arguments and convert the whole input into a
 * string. They then hand it over through Deliver, so a zero destination length asks for the size
 * and a short buffer fails without writing anything.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "platform/unicode/utf16.h"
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

// Bytes outside 0x80..0x9F map to the same code point, so 0xE9 stays U+00E9.
char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t cp) {
  // Code points below 0x80 and in 0xA0..0xFF are their own byte; others are searched in the table,
  // so U+20AC, found at index 0, gives byte 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == cp) return 0x80 + i;
  }
  return -1;
}

bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

// Hands a converted text to the caller the way both calls do: size query, copy, or a too-small buffer.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* dst, int dstLength) {
  const int needed = static_cast<int>(converted.size());
  // A zero length asks for the count only. The result has no terminator of its own, only one
  // copied from the input.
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
  // A length of -1 converts through the terminator, which is counted and copied too: "ab" gives 3.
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
    const std::string_view utf8(src, length);
    for (std::size_t pos = 0; pos < length;) {
      // Each call advances pos past one sequence and flags any invalid one. The text is kept
      // either way unless MB_ERR_INVALID_CHARS asks for failure.
      converted.push_back(static_cast<wchar_t>(unicode::NextUtf8(utf8, pos, &invalid)));
    }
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
  // The default character and its flag apply only to CP_ACP; passing either with CP_UTF8 is an
  // invalid parameter.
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
      unicode::AppendUtf8(cp, converted);
      continue;
    }
    const int byte = CodePointToCp1252(cp);
    if (byte >= 0) {
      converted.push_back(static_cast<char>(byte));
    } else {
      // Unmappable code points become the first byte of defaultChar, or '?', and set the flag
      // reported through usedDefaultChar.
      converted.push_back(defaultChar != nullptr ? defaultChar[0] : '?');
      usedDefault = true;
    }
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? 1 : 0;
  return Deliver(converted, dst, dstLength);
}

}  // namespace win
