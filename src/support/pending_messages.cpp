/*
 * Empties the calling thread's message queue without waiting, translating and dispatching each
 * message until none remain.
 */
#include "platform/win.h"
#include "support/utilities.h"

namespace support {

void DispatchPendingMessages() {
  win::MSG message{};
  while (win::PeekMessageA(&message, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&message);
    win::DispatchMessageA(&message);
  }
}

}  // namespace support
