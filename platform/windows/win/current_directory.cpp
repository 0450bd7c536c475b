// The current folder on Win32, its name handed out only when the ANSI code page holds it exactly.
#include "platform/win/current_directory.h"

#include <string>

#include "ansi_names.h"
#include "win32.h"

namespace win {

BOOL SetCurrentDirectoryA(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ::SetCurrentDirectoryA(path);
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return 0;
  std::wstring wide(needed, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(needed, &wide[0]);
  if (length == 0 || length >= needed) return 0;
  wide.resize(length);
  std::string ansi;
  if (!detail::ExactAnsiName(wide, &ansi)) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return detail::CopyNameOut(ansi, buffer, size);
}

}  // namespace win
