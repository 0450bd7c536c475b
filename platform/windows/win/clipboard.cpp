// The clipboard on Win32: the system's, with the port's fault switches in front of it.
#include "platform/win/clipboard.h"

#include "../../posix/win/fault_points.h"

// <windows.h> defines RegisterClipboardFormat as a macro: name the switch before it.
constexpr win::faults::Call kRegisterFormatSwitch = win::faults::Call::RegisterClipboardFormat;

#include "win32.h"

namespace win {

UINT RegisterClipboardFormatA(const char* formatName) {
  if (faults::ShouldFail(kRegisterFormatSwitch)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return ::RegisterClipboardFormatA(formatName);
}

BOOL OpenClipboard(HWND owner) {
  if (faults::ShouldFail(faults::Call::OpenClipboard)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::OpenClipboard(static_cast<::HWND>(owner));
}

BOOL EmptyClipboard() {
  if (faults::ShouldFail(faults::Call::EmptyClipboard)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::EmptyClipboard();
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  if (faults::ShouldFail(faults::Call::SetClipboardData)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return ::SetClipboardData(format, block);
}

HANDLE GetClipboardData(UINT format) { return ::GetClipboardData(format); }

BOOL IsClipboardFormatAvailable(UINT format) { return ::IsClipboardFormatAvailable(format); }

BOOL CloseClipboard() { return ::CloseClipboard(); }

}  // namespace win
