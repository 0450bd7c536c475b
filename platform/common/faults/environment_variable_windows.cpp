/*
 * Asks the process environment twice: once for the size the value needs, terminator included, then
 * to copy it.
 */
#include <windows.h>

#include "environment_variable.h"

namespace faults {

std::string EnvironmentVariable(const char* name) {
  const DWORD needed = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (needed == 0) return "";
  std::string value(needed, '\0');
  const DWORD written = ::GetEnvironmentVariableA(name, value.data(), needed);
  // On success the call returns the length without the terminator, so it is below needed; any
  // other result, such as a value that grew between the calls, gives an empty string.
  value.resize(written < needed ? written : 0);
  return value;
}

}  // namespace faults
