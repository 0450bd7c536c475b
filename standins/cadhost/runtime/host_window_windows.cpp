// Host windows on Windows: a window class of the host whose procedure passes the application's own messages to
// the procedure the host gave (a window property) and leaves the system's messages to DefWindowProc.
#include "cadhost/host_window.h"

#include "platform/win/dialog_input.h"

#include "cadhost/windows_api.h"

namespace cadhost {
namespace {

constexpr char kClassName[] = "cadhost";
constexpr char kProcedureProperty[] = "cadhost.procedure";

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    if (auto procedure = reinterpret_cast<win::WNDPROC>(::GetPropA(window, kProcedureProperty))) {
      return procedure(window, message, wParam, lParam);
    }
  }
  if (message == WM_NCDESTROY) ::RemovePropA(window, kProcedureProperty);
  return ::DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterHostClass() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_GLOBALCLASS;
  windowClass.lpfnWndProc = &HostWindowProcedure;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  return ::RegisterClassExA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

win::HWND CreateHostWindow(const char* title) {
  static const bool registered = RegisterHostClass();
  if (!registered) return nullptr;
  return ::CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 1600, 900, nullptr, nullptr,
                           ::GetModuleHandleA(nullptr), nullptr);
}

void SetHostWindowProcedure(win::HWND window, win::WNDPROC procedure) {
  ::SetPropA(static_cast<HWND>(window), kProcedureProperty, reinterpret_cast<HANDLE>(procedure));
}

void AnswerDialogsOfApplications() { win::AnswerDialogsOfThread(); }

}  // namespace cadhost
