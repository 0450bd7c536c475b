// The host's own windows (the main window, the message-wait probe's) and their procedures.
#pragma once

#include "platform/win/message_wait.h"
#include "platform/win/types.h"

namespace cadhost {

// A hidden top-level window of the host, owned by nobody. On Windows it is of a window class the host
// registers; the POSIX window table takes any class name.
win::HWND CreateHostWindow(const char* title);

// Gives a host window its procedure. On Windows the procedure sees the messages an application defines
// (WM_USER and above) and the system's default handling takes the rest, so that the system's own messages
// (activation of an owned dialog, painting) are answered as a window must.
void SetHostWindowProcedure(win::HWND window, win::WNDPROC procedure);

// Makes the command line's answers (dialog input, message-box answers of this runtime) reach the dialogs and
// message boxes that applications make on the calling thread. On Windows an application links its own copy of
// the win port, so the answers go through thread hooks (win::AnswerDialogsOfThread); on POSIX the port is
// one library per process and this does nothing.
void AnswerDialogsOfApplications();

}  // namespace cadhost
