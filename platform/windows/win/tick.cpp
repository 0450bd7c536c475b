// The tick count on Win32, with the port's switch that fixes it for tests.
#include <atomic>
#include <cstdint>

#include "platform/win/faults.h"
#include "platform/win/tick.h"

#include "win32.h"

namespace win {
namespace {

// The fixed tick count in the low 32 bits, and bit 32 set while it is fixed.
std::atomic<std::uint64_t> fixedTicks{0};
constexpr std::uint64_t kFixed = std::uint64_t{1} << 32;

}  // namespace

DWORD GetTickCount() {
  const std::uint64_t fixed = fixedTicks.load();
  if (fixed & kFixed) return static_cast<DWORD>(fixed);
  return ::GetTickCount();
}

namespace faults {
void FixTickCount(DWORD ticks) { fixedTicks.store(kFixed | ticks); }
void ReleaseTickCount() { fixedTicks.store(0); }
}  // namespace faults

}  // namespace win
