// Environment variables: the process environment as the C library keeps it, in UTF-8, handed out in the
// ANSI code page.
#include "platform/win/environment.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/posix_path.h"
#include "platform/win/error.h"

namespace win {

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  const char* set = name != nullptr ? std::getenv(posix::Utf8FromAnsi(name).c_str()) : nullptr;
  if (set == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const std::string value = posix::AnsiNameOf(set);
  const std::size_t length = value.size();
  if (buffer == nullptr || length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value.c_str(), length + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(length);
}

}  // namespace win
