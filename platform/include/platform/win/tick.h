// Milliseconds since the system started.
#pragma once

#include "platform/win/types.h"

namespace win {

// Milliseconds since the system started (a monotonic clock), wrapping to 0 after 2^32 ms (49.7 days). Tests pin
// it with the fault switch win.GetTickCount (win/faults.h).
DWORD GetTickCount();

}  // namespace win
