#include "wide_text.h"

#include "win32.h"

namespace win {
namespace detail {
namespace {

std::wstring WideFrom(UINT codePage, const char* text) {
  if (text == nullptr || text[0] == '\0') return {};
  const int length = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

}  // namespace

std::wstring WideFromAnsi(const char* ansi) { return WideFrom(CP_ACP, ansi); }

std::wstring WideFromUtf8(const std::string& utf8) { return WideFrom(CP_UTF8, utf8.c_str()); }

std::string Utf8FromWide(const wchar_t* wide) {
  if (wide == nullptr || wide[0] == L'\0') return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length) - 1);
  return utf8;
}

}  // namespace detail
}  // namespace win
