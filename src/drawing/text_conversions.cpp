/*
 * Converts between the ANSI code page and wide text, and fills fixed char buffers that are always
 * zero-terminated. HandleToText builds on ToNarrow and gives an empty text when a handle does not
 * fit whole.
 */
#include "drawing/text_conversions.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace VXUtils {

std::wstring AnsiToWide(const std::string& text) {
  // Empty input returns early, so the conversion is only ever asked about a non-empty span.
  if (text.empty()) return std::wstring();
  // Two passes: the call with a null buffer gives the length, and the second call fills the
  // string. The input size is passed explicitly, so no terminating zero is counted or written.
  const int length = win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

std::string WideToAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = win::WideCharToMultiByte(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                              nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  win::WideCharToMultiByte(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), &narrow[0], length, nullptr,
                           nullptr);
  return narrow;
}

com::BSTR ToBstr(const char* text, win::UINT codePage) { return com::AnsiToBstr(text, codePage); }

void ToNarrow(const wchar_t* text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (text == nullptr) return;
  const std::string narrow = WideToAnsi(text);
  // Clipped to size - 1 bytes so the terminating zero always fits: with size 4, "ABCDEF" becomes
  // "ABC".
  const std::size_t length = narrow.size() < size - 1 ? narrow.size() : size - 1;
  std::memcpy(buffer, narrow.data(), length);
  buffer[length] = '\0';
}

void HandleToText(const acad::AcDbHandle& handle, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  wchar_t wide[32];
  // When the handle does not fit into 32 wide characters, the text is emptied, and ToNarrow then
  // gives "".
  if (!handle.getIntoAsciiBuffer(wide, 32)) wide[0] = 0;
  ToNarrow(wide, buffer, size);
  if (std::strlen(buffer) < std::wcslen(wide)) buffer[0] = '\0';  // a cut handle names another object
}

}  // namespace VXUtils
