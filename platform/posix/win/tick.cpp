#include <time.h>

#include "fault_points.h"
#include "platform/win/tick.h"

namespace win {

DWORD GetTickCount() {
  // A test pins the count through the fault switch win.GetTickCount (platform/win/faults.h).
  if (const auto pinned = faults::Failure("GetTickCount", 0)) return *pinned;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms =
      static_cast<unsigned long long>(now.tv_sec) * 1000ULL + static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
  return static_cast<DWORD>(ms);  // wraps as the platform's count does
}

}  // namespace win
