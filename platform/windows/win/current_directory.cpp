// The current folder on Win32.
#include "platform/win/current_directory.h"

#include "win32.h"

namespace win {

BOOL SetCurrentDirectoryA(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ::SetCurrentDirectoryA(path);
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) { return ::GetCurrentDirectoryA(size, buffer); }

}  // namespace win
