// The exception a failed call of an outside COM component raises when the caller cannot go on: it carries
// the HRESULT and reads "COM error 0x80004005 in <call>".
#pragma once

#include <stdexcept>
#include <string>

#include "platform/com/types.h"

class ComError : public std::runtime_error {
 public:
  ComError(com::HRESULT result, const std::string& call);
  com::HRESULT result() const { return result_; }

 private:
  com::HRESULT result_;
};
