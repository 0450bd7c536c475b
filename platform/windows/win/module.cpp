// Modules of the process on Win32: the loader's own list.
#include "platform/win/module.h"

#include "win32.h"

namespace win {

HMODULE GetModuleHandleA(const char* moduleName) { return ::GetModuleHandleA(moduleName); }

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  return ::GetModuleFileNameA(static_cast<::HMODULE>(module), buffer, size);
}

BOOL GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module) {
  ::HMODULE native = nullptr;
  const BOOL ok = ::GetModuleHandleExA(flags, moduleName, &native);
  if (module != nullptr) *module = native;
  return ok;
}

}  // namespace win
