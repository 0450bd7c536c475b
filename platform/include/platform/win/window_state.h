// Input state of windows: enabled or not, the foreground window and the window with the keyboard focus.
//
// Windows are those of the window table (win/window.h). There is no real input here; these calls keep the
// state that the system changes and tests read (a command that disables the host's main window while a
// program runs must enable it again and give the focus back).
#pragma once

#include "platform/win/types.h"

namespace win {

// Enables or disables input to a window. Returns nonzero when the window was disabled before the call, 0 when
// it was enabled (or is no window: then ERROR_INVALID_HANDLE). A disabled window that has the focus loses it.
BOOL EnableWindow(HWND window, BOOL enable);
// Nonzero when the window exists and is enabled; windows start enabled.
BOOL IsWindowEnabled(HWND window);

// Makes a window the foreground window. 0 with ERROR_INVALID_HANDLE for a non-window.
BOOL SetForegroundWindow(HWND window);
// The foreground window, or null when there is none (or it was destroyed).
HWND GetForegroundWindow();

// Gives the keyboard focus to a window (null: to none) and returns the window that had it (null when none).
// A window that is not there or is disabled does not take the focus: null with ERROR_INVALID_HANDLE (or
// ERROR_ACCESS_DENIED for a disabled window), and the focus stays where it was.
HWND SetFocus(HWND window);
// The window with the keyboard focus, or null.
HWND GetFocus();

}  // namespace win
