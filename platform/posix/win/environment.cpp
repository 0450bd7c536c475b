// Environment variables: the process environment as the C library keeps it.
#include "platform/win/environment.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/error.h"

namespace win {

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  const char* value = name != nullptr ? std::getenv(name) : nullptr;
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const std::size_t length = std::strlen(value);
  if (buffer == nullptr || length + 1 > size) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, value, length + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(length);
}

}  // namespace win
