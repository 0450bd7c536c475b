// Windows: their place on the screen and their parent or owner.
//
// Here a window is an entry of a process-wide window table: whatever shows a window (a dialog of the CAD host
// stand-in, the host's main window) creates its entry with CreateWindowExA and destroys it with DestroyWindow;
// the geometry calls read and move entries. Nothing is drawn by these calls.
#pragma once

#include "platform/win/types.h"

namespace win {

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_POPUP = 0x80000000;

inline constexpr UINT GW_OWNER = 4;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;

// A new window at (x, y) of width x height. With WS_CHILD, parent is its parent window; otherwise parent (may
// be null) is its owner. Returns null with ERROR_INVALID_HANDLE when parent is given and is not a window.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent);
// Destroys a window and the windows it parents or owns. 0 with ERROR_INVALID_HANDLE for a non-window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// The window's rectangle in screen coordinates. 0 with ERROR_INVALID_HANDLE for a non-window.
BOOL GetWindowRect(HWND window, RECT* rect);
// A child's parent, or a top-level window's owner; null when it has none (or is no window).
HWND GetParent(HWND window);
// With GW_OWNER: the window's owner (null for a child or an unowned window). Other commands give null.
HWND GetWindow(HWND window, UINT command);
// Moves and/or sizes a window; insertAfter is ignored (there is no z-order here). 0 for a non-window.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// SM_CXSCREEN / SM_CYSCREEN: the primary screen's size in pixels (1920 x 1080 unless the host set another
// with SetScreenSize); 0 for other indexes.
int GetSystemMetrics(int index);
// Stand-in setting: the primary screen's size, for the CAD host and tests.
void SetScreenSize(int width, int height);

}  // namespace win
