#include <time.h>

#include <atomic>
#include <cstdint>

#include "platform/win/faults.h"
#include "platform/win/tick.h"

namespace win {
namespace {

// The fixed tick count in the low 32 bits, and bit 32 set while it is fixed.
std::atomic<std::uint64_t>& FixedTicks() {
  static std::atomic<std::uint64_t> fixed{0};
  return fixed;
}

constexpr std::uint64_t kFixed = std::uint64_t{1} << 32;

}  // namespace

DWORD GetTickCount() {
  const std::uint64_t fixed = FixedTicks().load();
  if (fixed & kFixed) return static_cast<DWORD>(fixed);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms =
      static_cast<unsigned long long>(now.tv_sec) * 1000ULL + static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
  return static_cast<DWORD>(ms);  // wraps as the platform's count does
}

namespace faults {

void FixTickCount(DWORD ticks) { FixedTicks().store(kFixed | ticks); }
void ReleaseTickCount() { FixedTicks().store(0); }

}  // namespace faults
}  // namespace win
