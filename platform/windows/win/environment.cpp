// Environment variables on Win32.
#include "platform/win/environment.h"

#include "win32.h"

namespace win {

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  return ::GetEnvironmentVariableA(name, buffer, size);
}

}  // namespace win
