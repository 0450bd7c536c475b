/*
 * Converts between wide text and UTF-8 through the platform layer's code-page calls, each
 * conversion in two passes: one without a buffer to learn the size, then one into a buffer of
 * exactly that size.
 */
#include "browser/utf8_text.h"

#include "platform/win.h"

namespace browser {

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = win::WideCharToMultiByte(win::CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // A size of zero or less means the platform call failed; the result is then empty.
  if (needed <= 0) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  const int written =
      win::WideCharToMultiByte(win::CP_UTF8, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
  // Trimmed to what the second pass wrote; a failed second pass gives an empty string, not a
  // string of null bytes.
  bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return bytes;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = win::MultiByteToWideChar(win::CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int written = win::MultiByteToWideChar(win::CP_UTF8, 0, text.data(), length, wide.data(), needed);
  // As above: a failed second pass leaves an empty text rather than null characters.
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return wide;
}

}  // namespace browser
