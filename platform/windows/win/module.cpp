// Modules of the process on Win32: the loader's own list.
#include "platform/win/module.h"

#include "win32.h"

namespace win {

HMODULE GetModuleHandleA(const char* moduleName) { return ::GetModuleHandleA(moduleName); }

// A cut path is terminated here: Windows XP and Wine leave the buffer unterminated, later Windows terminates it.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  const DWORD length = ::GetModuleFileNameA(static_cast<::HMODULE>(module), buffer, size);
  if (buffer != nullptr && size > 0 && length >= size) {
    buffer[size - 1] = '\0';
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return length;
}

BOOL GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module) {
  ::HMODULE native = nullptr;
  const BOOL ok = ::GetModuleHandleExA(flags, moduleName, &native);
  if (module != nullptr) *module = native;
  return ok;
}

}  // namespace win
