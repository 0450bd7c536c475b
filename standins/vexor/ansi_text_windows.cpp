/*
 * Converts between UTF-8 and the process's ANSI code page by way of UTF-16, calling each Windows
 * converter once for the size and once to fill. AnsiFromUtf8 refuses malformed UTF-8 and
 * characters the code page lacks. Utf8FromAnsi returns an empty text when decoding fails.
 */
#include "ansi_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vexor {
namespace {

std::wstring Wide(const std::string& text, UINT codePage, DWORD flags, bool* ok) {
  *ok = true;
  if (text.empty()) return {};
  const int length = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // With MB_ERR_INVALID_CHARS, a malformed sequence makes the size call return 0, which is
  // reported through *ok.
  if (length <= 0) {
    *ok = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

bool AnsiFromUtf8(const std::string& utf8, std::string* ansi) {
  bool ok = false;
  const std::wstring wide = Wide(utf8, CP_UTF8, MB_ERR_INVALID_CHARS, &ok);
  if (!ok) return false;
  if (wide.empty()) {
    ansi->clear();
    return true;
  }
  // No best-fit look-alikes: a character the code page lacks refuses the text instead of naming another.
  BOOL usedDefault = FALSE;
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, &usedDefault);
  // usedDefault is set when some character had no exact slot and would have become the default
  // character.
  if (length <= 0 || usedDefault) return false;
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), length,
                        nullptr, &usedDefault);
  if (usedDefault) return false;
  *ansi = std::move(out);
  return true;
}

std::string Utf8FromAnsi(const std::string& ansi) {
  bool ok = false;
  const std::wstring wide = Wide(ansi, CP_ACP, 0, &ok);
  // ok is not consulted: an empty text and an undecodable one both give an empty result.
  if (wide.empty()) return {};
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace vexor
