// The clipboard on Win32: the system's, with the port's fault switches in front of it.
#include "platform/win/clipboard.h"

#include "fault_points.h"

#include "win32.h"

namespace win {

// Each fault-switched wrapper first asks faults::Failure under its own call name, with a default
// error code. When a code comes back, it becomes the last error and the call returns its usual
// failure value (0 here) without reaching the system.
UINT RegisterClipboardFormatA(const char* formatName) {
  if (const auto error = faults::Failure("RegisterClipboardFormat", ERROR_INVALID_PARAMETER)) {
    ::SetLastError(*error);
    return 0;
  }
  return ::RegisterClipboardFormatA(formatName);
}

BOOL OpenClipboard(HWND owner) {
  if (const auto error = faults::Failure("OpenClipboard", ERROR_ACCESS_DENIED)) {
    ::SetLastError(*error);
    return FALSE;
  }
  return ::OpenClipboard(static_cast<::HWND>(owner));
}

BOOL EmptyClipboard() {
  if (const auto error = faults::Failure("EmptyClipboard", ERROR_ACCESS_DENIED)) {
    ::SetLastError(*error);
    return FALSE;
  }
  return ::EmptyClipboard();
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  if (const auto error = faults::Failure("SetClipboardData", ERROR_INVALID_PARAMETER)) {
    ::SetLastError(*error);
    return nullptr;
  }
  return ::SetClipboardData(format, block);
}

// Reading, testing and closing have no fault switch, so they always reach the system.
HANDLE GetClipboardData(UINT format) { return ::GetClipboardData(format); }

BOOL IsClipboardFormatAvailable(UINT format) { return ::IsClipboardFormatAvailable(format); }

BOOL CloseClipboard() { return ::CloseClipboard(); }

}  // namespace win
