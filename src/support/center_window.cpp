/*
 * Moves a window, keeping its size, so that its centre sits on the centre of its parent or owner
 * window, or of the primary screen when it has neither.
 */
#include "platform/win/window.h"
#include "support/utilities.h"

namespace support {

void CenterWindow(win::HWND window) {
  win::RECT rect{};
  // The window's size is needed for the arithmetic, so nothing moves when it cannot be read.
  if (!win::GetWindowRect(window, &rect)) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  win::HWND owner = win::GetParent(window);
  // With no parent, the owner window is the next choice for the reference rectangle.
  if (owner == nullptr) owner = win::GetWindow(window, win::GW_OWNER);
  win::RECT ownerRect{};
  int x = 0;
  int y = 0;
  if (owner != nullptr && win::GetWindowRect(owner, &ownerRect)) {
    // Example: owner spanning x 100 to 500 and a window 200 wide give x = 300 - 100 = 200.
    x = (ownerRect.left + ownerRect.right) / 2 - width / 2;
    y = (ownerRect.top + ownerRect.bottom) / 2 - height / 2;
  } else {
    x = (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2;
    y = (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2;
  }
  // SWP_NOSIZE makes the 0, 0 size arguments ignored.
  win::SetWindowPos(window, nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

}  // namespace support
