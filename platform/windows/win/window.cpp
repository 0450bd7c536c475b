// Windows, their input state and their messages on Win32: the system's own. SetScreenSize keeps its meaning
// as a setting of the port: once set, GetSystemMetrics reports that size instead of the screen's.
#include "platform/win/dialog.h"
#include "platform/win/message_wait.h"
#include "platform/win/window.h"
#include "platform/win/window_state.h"

#include <atomic>

#include "win32.h"

namespace win {
namespace {

// The size SetScreenSize sets; 0 or less means unset, and GetSystemMetrics then asks the system.
std::atomic<int> screenWidth{0};
std::atomic<int> screenHeight{0};

::HWND Native(HWND window) { return static_cast<::HWND>(window); }

}  // namespace

// The window belongs to this program's module (GetModuleHandleA with null) and gets no menu handle
// and no creation data.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent) {
  return ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, Native(parent), nullptr,
                           ::GetModuleHandleA(nullptr), nullptr);
}

BOOL DestroyWindow(HWND window) { return ::DestroyWindow(Native(window)); }

BOOL IsWindow(HWND window) { return ::IsWindow(Native(window)); }

// The system fills a native RECT, which is copied field by field into the port's RECT; a null rect
// only reports success, and on failure rect is left unchanged.
BOOL GetWindowRect(HWND window, RECT* rect) {
  ::RECT native{};
  if (!::GetWindowRect(Native(window), &native)) return FALSE;
  if (rect != nullptr) *rect = RECT{native.left, native.top, native.right, native.bottom};
  return TRUE;
}

HWND GetParent(HWND window) { return ::GetParent(Native(window)); }

HWND GetWindow(HWND window, UINT command) { return ::GetWindow(Native(window), command); }

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(Native(window), Native(insertAfter), x, y, width, height, flags);
}

// Width and height are checked separately: after SetScreenSize(800, 0), SM_CXSCREEN gives 800
// while SM_CYSCREEN still asks the system; every other index goes to the system.
int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN && screenWidth.load() > 0) return screenWidth.load();
  if (index == SM_CYSCREEN && screenHeight.load() > 0) return screenHeight.load();
  return ::GetSystemMetrics(index);
}

// The values are stored as given, with no check; SetScreenSize(0, 0) brings back the screen's own
// size. The two stores are separate, so a reader between them may see the new width with the old
// height.
void SetScreenSize(int width, int height) {
  screenWidth.store(width);
  screenHeight.store(height);
}

BOOL EnableWindow(HWND window, BOOL enable) { return ::EnableWindow(Native(window), enable); }

BOOL IsWindowEnabled(HWND window) { return ::IsWindowEnabled(Native(window)); }

BOOL SetForegroundWindow(HWND window) { return ::SetForegroundWindow(Native(window)); }

HWND GetForegroundWindow() { return ::GetForegroundWindow(); }

HWND SetFocus(HWND window) { return ::SetFocus(Native(window)); }

HWND GetFocus() { return ::GetFocus(); }

int GetDlgCtrlID(HWND window) { return ::GetDlgCtrlID(Native(window)); }

HWND GetDlgItem(HWND dialog, int itemId) { return ::GetDlgItem(Native(dialog), itemId); }

UINT GetDlgItemTextA(HWND dialog, int itemId, char* buffer, int count) {
  return ::GetDlgItemTextA(Native(dialog), itemId, buffer, count);
}

BOOL SetDlgItemTextA(HWND dialog, int itemId, const char* text) {
  return ::SetDlgItemTextA(Native(dialog), itemId, text);
}

int GetWindowTextA(HWND window, char* buffer, int count) { return ::GetWindowTextA(Native(window), buffer, count); }

BOOL SetWindowTextA(HWND window, const char* text) { return ::SetWindowTextA(Native(window), text); }

LONG_PTR GetWindowLongPtrA(HWND window, int index) { return ::GetWindowLongPtrA(Native(window), index); }

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return ::SetWindowLongPtrA(Native(window), index, value);
}

BOOL ShowWindow(HWND window, int command) { return ::ShowWindow(Native(window), command); }

BOOL IsWindowVisible(HWND window) { return ::IsWindowVisible(Native(window)); }

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(Native(window), message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(Native(window), message, wParam, lParam);
}

// The message is read into a zeroed native MSG; only hwnd, message, wParam and lParam reach the
// caller's MSG. A null message still lets a remove flag take the message off the queue.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  ::MSG native{};
  if (!::PeekMessageA(&native, Native(window), first, last, remove)) return FALSE;
  if (message != nullptr) *message = MSG{native.hwnd, native.message, native.wParam, native.lParam};
  return TRUE;
}

// A native MSG is rebuilt from the port's four fields, with time and point left zero; a null
// message dispatches nothing and gives 0.
LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  ::MSG native{};
  native.hwnd = Native(message->hwnd);
  native.message = message->message;
  native.wParam = message->wParam;
  native.lParam = message->lParam;
  return ::DispatchMessageA(&native);
}

// Same conversion as DispatchMessageA; a null message gives FALSE without calling the system.
BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  ::MSG native{};
  native.hwnd = Native(message->hwnd);
  native.message = message->message;
  native.wParam = message->wParam;
  native.lParam = message->lParam;
  return ::TranslateMessage(&native);
}

}  // namespace win
