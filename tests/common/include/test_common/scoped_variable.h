// Sets an environment variable of this process for a scope and puts back what was there. Seen by the C
// runtime's getenv and, on Windows, by GetEnvironmentVariable alike.
#pragma once

#include <optional>
#include <string>

namespace test_common {

class ScopedVariable {
 public:
  // value std::nullopt removes the variable for the scope.
  ScopedVariable(std::string name, std::optional<std::string> value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace test_common
