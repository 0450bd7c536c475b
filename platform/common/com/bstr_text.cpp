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

// Appends wide text in the ANSI code page. `oneCharacter`: the text is one character beyond the basic plane,
// which becomes one "?" when the code page lacks it (the system would mark each half of its pair on its own).
void AppendAnsi(const std::wstring& wide, bool oneCharacter, std::string& ansi) {
  if (wide.empty()) return;
  const int size = static_cast<int>(wide.size());
  win::BOOL usedDefault = 0;
  win::BOOL* marked = oneCharacter ? &usedDefault : nullptr;
  int bytes = win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, marked);
  if (bytes <= 0 && marked != nullptr) {
    marked = nullptr;  // a system whose ANSI code page is UTF-8 refuses the question, and lacks no character
    bytes = win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  }
  if (bytes <= 0) return;
  if (usedDefault != 0) {
    ansi += '?';
    return;
  }
  const std::size_t end = ansi.size();
  ansi.resize(end + static_cast<std::size_t>(bytes));
  win::WideCharToMultiByte(win::CP_ACP, 0, wide.data(), size, &ansi[end], bytes, nullptr, marked);
}

}  // namespace

BSTR AnsiToBstr(const char* text, UINT codePage) { return ConvertToBstr(text, codePage, true); }

BSTR AnsiToBstrTextOnly(const char* text, UINT codePage) { return ConvertToBstr(text, codePage, false); }

std::string BstrToAnsi(BSTR text) {
  std::u16string_view characters(text, SysStringLen(text));
  characters = characters.substr(0, characters.find(u'\0'));
  std::string ansi;
  std::size_t at = 0;
  while (at < characters.size()) {
    // A run of the basic plane goes to the code page in one piece, a character beyond it on its own.
    const std::size_t start = at;
    const bool beyond = unicode::NextUtf16(characters, at) > 0xFFFF;
    while (!beyond && at < characters.size()) {
      std::size_t next = at;
      if (unicode::NextUtf16(characters, next) > 0xFFFF) break;
      at = next;
    }
    AppendAnsi(unicode::WideFromUtf16(characters.substr(start, at - start)), beyond, ansi);
  }
  return ansi;
}

}  // namespace com
