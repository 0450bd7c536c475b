// AnsiToBstr and BstrToAnsi over the win port's code pages.
#include <string>

#include "platform/com/bstr.h"
#include "platform/win/codepage.h"

namespace com {

static_assert(win::CP_ACP == 0, "AnsiToBstr's default code page is the ANSI code page");

BSTR AnsiToBstr(const char* text, UINT codePage) {
  if (text == nullptr) return nullptr;
  // The count includes the terminating zero, which so becomes part of the BSTR.
  const int count = win::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  // A text the code page cannot convert gives null.
  if (count <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  win::MultiByteToWideChar(codePage, 0, text, -1, wide.data(), count);
  std::u16string utf16;
  utf16.reserve(wide.size());
  // wchar_t holds whole code points here, so those above U+FFFF become surrogate pairs: U+1F600
  // gives 0xF600 over the base, high 0xD800 + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
  for (wchar_t c : wide) {
    const auto code = static_cast<char32_t>(c);
    if (code >= 0x10000 && code <= 0x10FFFF) {
      utf16.push_back(static_cast<OLECHAR>(0xD800 + ((code - 0x10000) >> 10)));
      utf16.push_back(static_cast<OLECHAR>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<OLECHAR>(code));
    }
  }
  return SysAllocStringLen(utf16.data(), static_cast<UINT>(utf16.size()));
}

std::string BstrToAnsi(BSTR text) {
  // A null BSTR has length 0 and gives an empty string.
  const UINT length = SysStringLen(text);
  std::wstring wide;
  wide.reserve(length);
  // Stops at the first zero character, so the terminator AnsiToBstr stores and anything after an
  // embedded zero are dropped.
  for (UINT i = 0; i < length && text[i] != 0; ++i) {
    char32_t code = text[i];
    // Only a high surrogate followed by a low one is joined; a lone surrogate is passed on as it
    // is.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    wide.push_back(static_cast<wchar_t>(code));
  }
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // The explicit size leaves out a terminator, so the first call measures exactly the characters
  // the string gets.
  const int bytes = win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, ansi.data(), bytes, nullptr, nullptr);
  return ansi;
}

}  // namespace com
