#include <cstdlib>

#include "cadhost/names.h"
#include "process_state.h"

#include <windows.h>

namespace cadhost_test {

bool IsLibraryMapped(const std::string& path) {
  return ::GetModuleHandleW(cadhost::WideFromUtf8(path).c_str()) != nullptr;
}

void SetVariable(const char* name, const char* value) {
  // The C runtime's copy (getenv of every module) and the process's environment; "" removes the variable.
  ::_putenv_s(name, value != nullptr ? value : "");
}

}  // namespace cadhost_test
