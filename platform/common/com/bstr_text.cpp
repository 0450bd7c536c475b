// AnsiToBstr and BstrToAnsi over the win port's code pages, in UTF-16 by the one codec.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/com/bstr.h"
#include "platform/unicode/utf16.h"
#include "platform/win/codepage.h"

namespace com {
namespace {

static_assert(win::CP_ACP == 0, "AnsiToBstr's default code page is the ANSI code page");

// The one conversion from a code page to a BSTR; `withTerminator` puts the text's terminating zero inside the
// BSTR's length. Null for a null text, a text the code page refuses or when out of memory.
BSTR ConvertToBstr(const char* text, UINT codePage, bool withTerminator) {
  if (text == nullptr) return nullptr;
  const std::size_t bytes = std::strlen(text) + (withTerminator ? 1 : 0);
  std::wstring wide;
  if (bytes > 0) {
    const int length = static_cast<int>(bytes);
    const int count = win::MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (count <= 0) return nullptr;
    wide.assign(static_cast<std::size_t>(count), L'\0');
    win::MultiByteToWideChar(codePage, 0, text, length, wide.data(), count);
  }
  const std::u16string utf16 = unicode::Utf16FromWide(wide);
  return SysAllocStringLen(utf16.data(), static_cast<UINT>(utf16.size()));
}

}  // namespace

BSTR AnsiToBstr(const char* text, UINT codePage) { return ConvertToBstr(text, codePage, true); }

BSTR AnsiToBstrTextOnly(const char* text, UINT codePage) { return ConvertToBstr(text, codePage, false); }

std::string BstrToAnsi(BSTR text) {
  std::u16string_view characters(text, SysStringLen(text));
  characters = characters.substr(0, characters.find(u'\0'));
  const std::wstring wide = unicode::WideFromUtf16(characters);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, ansi.data(), bytes, nullptr, nullptr);
  return ansi;
}

}  // namespace com
