/*
 * Reports whether a library is already mapped, using dlopen with RTLD_NOLOAD, which never loads
 * it, and edits the environment with setenv and unsetenv.
 */
#include <dlfcn.h>

#include <cstdlib>

#include "process_state.h"

namespace cadhost_test {

bool IsLibraryMapped(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

void SetVariable(const char* name, const char* value) {
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace cadhost_test
