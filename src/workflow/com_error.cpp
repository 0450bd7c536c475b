/*
 * Builds a runtime_error whose message reads "COM error 0x######## in <call>" and keeps the raw
 * HRESULT beside it.
 */
#include "workflow/com_error.h"

#include <cstdio>

namespace {

std::string Describe(com::HRESULT result, const std::string& call) {
  char code[16];
  // The unsigned cast prints a negative code as eight hex digits: -1 gives "0xFFFFFFFF".
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  return std::string("COM error ") + code + " in " + call;
}

}  // namespace

ComError::ComError(com::HRESULT result, const std::string& call) : std::runtime_error(Describe(result, call)), result_(result) {}
