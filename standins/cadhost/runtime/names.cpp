// Names without regard to case, and the text conversions of the command line.
#include "cadhost/names.h"

#include <cwctype>

#include "platform/win/codepage.h"

namespace cadhost {

std::wstring UpperName(const std::wstring& name) {
  std::wstring upper(name);
  for (wchar_t& c : upper) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
  }
  return upper;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return UpperName(a) == UpperName(b); }

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = win::MultiByteToWideChar(win::CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) win::MultiByteToWideChar(win::CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed = win::WideCharToMultiByte(win::CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) {
    win::WideCharToMultiByte(win::CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  }
  return narrow;
}

}  // namespace cadhost
