// The debugger on Win32. DebugBreak keeps the port's promise: without a debugger nothing happens, where the
// system would end the process.
#include "platform/win/debug.h"

#include "win32.h"

namespace win {

BOOL IsDebuggerPresent() { return ::IsDebuggerPresent(); }

void DebugBreak() {
  if (::IsDebuggerPresent()) ::DebugBreak();
}

}  // namespace win
