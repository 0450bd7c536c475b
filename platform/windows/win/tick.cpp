// The tick count on Win32, with the port's fault switch in front of it.
#include "platform/win/tick.h"

#include "fault_points.h"
#include "win32.h"

namespace win {

DWORD GetTickCount() {
  // A test pins the count through the fault switch win.GetTickCount (platform/win/faults.h).
  if (const auto pinned = faults::Failure("GetTickCount", 0)) return *pinned;
  return ::GetTickCount();
}

}  // namespace win
