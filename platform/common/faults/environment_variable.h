// The value of an environment variable as the process has it now ("" when unset). On Windows this asks the
// process's environment, not the C runtime's copy made at start, so a variable set since is seen.
#pragma once

#include <string>

namespace faults {

std::string EnvironmentVariable(const char* name);

}  // namespace faults
