/*
 * Reads the variable with std::getenv and gives an empty string when it is unset.
 */
#include <cstdlib>

#include "environment_variable.h"

namespace faults {

std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace faults
