// Well-known folders on Win32, their names handed out only when the ANSI code page holds them exactly.
#include "platform/win/folders.h"

#include <string>

#include "ansi_names.h"
#include "win32.h"

namespace win {

DWORD GetTempPathA(DWORD size, char* buffer) {
  wchar_t wide[MAX_PATH + 2];
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, wide);
  if (length == 0 || length >= MAX_PATH + 2) return 0;
  std::string ansi;
  if (!detail::ExactAnsiName(std::wstring(wide, length), &ansi)) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return detail::CopyNameOut(ansi, buffer, size);
}

}  // namespace win
