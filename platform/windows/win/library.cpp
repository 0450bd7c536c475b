// Libraries loaded on request on Win32: the system's loader.
#include "platform/win/library.h"

#include <string>

#include "win32.h"

namespace win {
namespace {

// The text of the last failed load on this thread; each thread keeps its own.
thread_local std::string lastLoadError;

}  // namespace

HMODULE LoadLibraryA(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Cleared on every call, so a successful load leaves an empty text.
  lastLoadError.clear();
  ::HMODULE module = ::LoadLibraryA(path);
  if (module == nullptr) {
    // The code is kept across FormatMessageA and set again afterwards, so the caller's
    // GetLastError sees the load's failure.
    const DWORD code = ::GetLastError();
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                     nullptr);
    lastLoadError = std::string(path) + ": " + text;
    ::SetLastError(code);
  }
  return module;
}

BOOL FreeLibrary(HMODULE module) { return ::FreeLibrary(static_cast<::HMODULE>(module)); }

void* GetProcAddress(HMODULE module, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<::HMODULE>(module), name));
}

// The pointer stays valid until this thread's next LoadLibraryA.
const char* LastLoadLibraryErrorText() { return lastLoadError.c_str(); }

}  // namespace win
