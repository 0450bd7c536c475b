#include "wide_calls.h"

#include <filesystem>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace wide_calls {

void SetVariable(const char* name, const char* utf8) {
  const std::wstring wideName = std::filesystem::u8path(name).wstring();
  if (utf8 == nullptr) {
    ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
  } else {
    ::SetEnvironmentVariableW(wideName.c_str(), std::filesystem::u8path(utf8).wstring().c_str());
  }
}

void* LoadLibraryUtf8(const std::string& utf8Path) {
  return ::LoadLibraryW(std::filesystem::u8path(utf8Path).wstring().c_str());
}

}  // namespace wide_calls
