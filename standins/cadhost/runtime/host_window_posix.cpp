// Host windows on POSIX: entries of the port's window table.
#include "cadhost/host_window.h"

#include "platform/win/dialog.h"
#include "platform/win/window.h"

namespace cadhost {

win::HWND CreateHostWindow(const char* title) {
  return win::CreateWindowExA(0, "cadhost", title, 0, 0, 0, 1600, 900, nullptr);
}

void SetHostWindowProcedure(win::HWND window, win::WNDPROC procedure) {
  win::SetWindowLongPtrA(window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(procedure));
}

void AnswerDialogsOfApplications() {}

}  // namespace cadhost
