/*
 * Converts wide names to the ANSI code page with '?' as the only replacement, never a look-alike,
 * and copies names out to caller buffers. ExactAnsiName refuses any name that needed a '?',
 * ListedAnsiName keeps it, and CopyNameOut either fills the buffer or reports the size needed.
 */
#include "ansi_names.h"

#include <cstring>

#include "win32.h"

namespace win {
namespace detail {
namespace {

// Converts without best-fit look-alikes; usedDefault tells whether a character became '?'.
std::string Convert(const std::wstring& wide, BOOL* usedDefault) {
  *usedDefault = FALSE;
  // An empty name converts to an empty string that counts as exact.
  if (wide.empty()) return {};
  // This first pass only measures the output length; the second pass writes into a string of that
  // size.
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(),
                                           static_cast<int>(wide.size()), nullptr, 0, "?", usedDefault);
  // A failed conversion counts as inexact, so ExactAnsiName refuses it and ListedAnsiName gives
  // "".
  if (length <= 0) {
    *usedDefault = TRUE;
    return {};
  }
  std::string ansi(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), &ansi[0], length,
                        "?", usedDefault);
  return ansi;
}

}  // namespace

bool ExactAnsiName(const std::wstring& wide, std::string* ansi) {
  BOOL usedDefault = FALSE;
  std::string converted = Convert(wide, &usedDefault);
  if (usedDefault) return false;
  *ansi = std::move(converted);
  return true;
}

std::string ListedAnsiName(const std::wstring& wide) {
  BOOL usedDefault = FALSE;
  return Convert(wide, &usedDefault);
}

DWORD CopyNameOut(const std::string& text, char* buffer, DWORD size) {
  // For "abc", a size of 3 returns 4 and writes nothing, while a size of 4 writes all four bytes
  // and returns 3.
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace detail
}  // namespace win
