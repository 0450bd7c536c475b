// The debugger attached to the process.
#pragma once

#include "platform/win/types.h"

namespace win {

// Nonzero when a debugger is attached to (tracing) this process.
BOOL IsDebuggerPresent();

// Stops in the attached debugger. Without a debugger nothing happens here (the platform would end the
// process), so a stray call never costs the user a drawing.
void DebugBreak();

}  // namespace win
