// Waiting for the thread's messages.
//
// WaitMessage sleeps until a message is posted (PostMessageA) or a child process started with CreateProcessA
// ends, whichever comes first: a loop that waits for a program while it pumps messages then looks at the
// program again at once. Like the platform's, it can return with no message waiting; callers loop.
// The queue itself (PostMessageA, PeekMessageA, DispatchMessageA) is that of win/dialog.h.
#pragma once

#include "platform/win/dialog.h"
#include "platform/win/types.h"

namespace win {

// Returns nonzero once something has been posted or a child process has ended since the last return.
BOOL WaitMessage();

// Always 0 here: there are no key messages to turn into characters.
BOOL TranslateMessage(const MSG* message);

// The procedure of a window that is no dialog, set with SetWindowLongPtrA(window, GWLP_WNDPROC, ...): sent and
// dispatched messages reach it; a window without one leaves its messages to the default handling.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr int GWLP_WNDPROC = -4;

}  // namespace win
