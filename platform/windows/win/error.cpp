// The last error and error texts on Win32: the thread's own last error, the system's message table.
#include "platform/win/error.h"

#include "win32.h"

namespace win {

DWORD GetLastError() { return ::GetLastError(); }

void SetLastError(DWORD code) { ::SetLastError(code); }

DWORD FormatMessageA(DWORD code, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, buffer, size, nullptr);
  if (length == 0) buffer[0] = '\0';
  return length;
}

}  // namespace win
