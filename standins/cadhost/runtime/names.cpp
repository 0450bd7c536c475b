// Names without regard to case, and the text conversions of the command line.
#include "cadhost/names.h"

#include <cwctype>

#include "platform/unicode/utf16.h"

namespace cadhost {

std::wstring UpperName(const std::wstring& name) {
  std::wstring upper(name);
  for (wchar_t& c : upper) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
  }
  return upper;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return UpperName(a) == UpperName(b); }

std::wstring WideFromUtf8(const std::string& text) { return unicode::WideFromUtf8(text); }

std::string Utf8FromWide(const std::wstring& text) { return unicode::Utf8FromWide(text); }

}  // namespace cadhost
