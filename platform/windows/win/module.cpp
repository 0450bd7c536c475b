// Modules of the process on Win32: the loader's own list.
#include "platform/win/module.h"

#include <string>

#include "ansi_names.h"
#include "win32.h"

namespace win {

HMODULE GetModuleHandleA(const char* moduleName) { return ::GetModuleHandleA(moduleName); }

// The path is read wide and handed out only when the ANSI code page holds it exactly. A cut path is terminated
// (as later Windows does; Windows XP and Wine leave the buffer unterminated).
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(static_cast<::HMODULE>(module), &wide[0],
                                              static_cast<DWORD>(wide.size()));
    if (length == 0) return 0;
    if (length < wide.size()) {
      wide.resize(length);
      break;
    }
    if (wide.size() >= 32768) return 0;
    wide.resize(wide.size() * 2);
  }
  std::string ansi;
  if (!detail::ExactAnsiName(wide, &ansi)) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (size > ansi.size()) return detail::CopyNameOut(ansi, buffer, size);
  if (size > 0) {
    ansi.copy(buffer, size - 1);
    buffer[size - 1] = '\0';
  }
  ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

BOOL GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module) {
  ::HMODULE native = nullptr;
  const BOOL ok = ::GetModuleHandleExA(flags, moduleName, &native);
  if (module != nullptr) *module = native;
  return ok;
}

}  // namespace win
