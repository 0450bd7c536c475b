// The failure the XML wrapper raises: a description of what went wrong, naming what was missing or bad.
#pragma once

#include <exception>
#include <string>

namespace xml {

class Exception : public std::exception {
 public:
  explicit Exception(std::string description) : description_(std::move(description)) {}

  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::string description_;
};

}  // namespace xml
