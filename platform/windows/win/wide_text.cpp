/*
 * Converts text between the ANSI code page, UTF-16 and UTF-8; the UTF-8 directions go to the
 * unicode codec, and a null pointer gives an empty result.
 */
#include "wide_text.h"

#include "platform/unicode/utf16.h"
#include "win32.h"

namespace win {
namespace detail {

std::wstring WideFromAnsi(const char* ansi) {
  if (ansi == nullptr || ansi[0] == '\0') return {};
  const int length = ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi, -1, &wide[0], length);
  // Sizing with -1 counts the terminating zero, so "ab" needs 3 and the result is cut back to 2.
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

std::wstring WideFromUtf8(const std::string& utf8) { return unicode::WideFromUtf8(utf8.c_str()); }

std::string Utf8FromWide(const wchar_t* wide) { return wide != nullptr ? unicode::Utf8FromWide(wide) : std::string(); }

}  // namespace detail
}  // namespace win
