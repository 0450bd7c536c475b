// The win port's group of the fault switchboard (platform/win/faults.h).
#include "fault_points.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault_switchboard.h"
#include "platform/win/faults.h"

namespace win::faults {
namespace {

::faults::Group& Switches() {
  static ::faults::Group group(kGroup, std::vector<std::string>(std::begin(kCalls), std::end(kCalls)), "win port");
  return group;
}

// A value as an error number: decimal or 0x hex, 32 bits.
std::optional<DWORD> ErrorNumber(const std::string& value) {
  const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  const std::string digits = hex ? value.substr(2) : value;
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return std::nullopt;
  unsigned long long number = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    number = number * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  if (number > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(number);
}

}  // namespace

std::optional<DWORD> Failure(std::string_view call, DWORD usualError) {
  std::string value;
  if (!Switches().Hits(call, {}, &value)) return std::nullopt;
  if (value.empty()) return usualError;
  if (const std::optional<DWORD> number = ErrorNumber(value)) return number;
  std::fprintf(stderr, "win port: %s: win.%.*s=%s: not a number; the call fails with error %lu\n", ::faults::kVariable,
               static_cast<int>(call.size()), call.data(), value.c_str(), static_cast<unsigned long>(usualError));
  return usualError;
}

}  // namespace win::faults
