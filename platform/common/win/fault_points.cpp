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
  // Built on the first Failure call from the names in kCalls; errors in the environment list are
  // printed with the "win port" prefix.
  static ::faults::Group group(kGroup, std::vector<std::string>(std::begin(kCalls), std::end(kCalls)), "win port");
  return group;
}

}  // namespace

// An empty value fails with usualError. A number in decimal or 0x hex, read by ReadCode, becomes
// the error, so "0x20" gives 32. Any other value prints a warning and falls back to usualError.
std::optional<DWORD> Failure(std::string_view call, DWORD usualError) {
  std::string value;
  if (!Switches().Hits(call, {}, &value)) return std::nullopt;
  if (value.empty()) return usualError;
  if (const std::optional<std::uint32_t> number = ::faults::ReadCode(value)) return *number;
  std::fprintf(stderr, "win port: %s: win.%.*s=%s: not a number; the call fails with error %lu\n", ::faults::kVariable,
               static_cast<int>(call.size()), call.data(), value.c_str(), static_cast<unsigned long>(usualError));
  return usualError;
}

}  // namespace win::faults
