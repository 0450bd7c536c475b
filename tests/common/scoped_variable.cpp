/*
 * Sets or removes one environment variable for the life of a ScopedVariable, and on destruction
 * puts back the value getenv saw before it, or removes the variable if there was none.
 */
#include "test_common/scoped_variable.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_common {
namespace {

// On Windows both the process environment and the C runtime's copy, which getenv reads, are
// changed; an empty value given to _putenv_s removes the variable.
void Put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  ::SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace

ScopedVariable::ScopedVariable(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) saved_ = old;
  Put(name_, value);
}

ScopedVariable::~ScopedVariable() { Put(name_, saved_); }

}  // namespace test_common
