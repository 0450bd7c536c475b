// The children started through CreateProcessA that WaitMessage watches, as the port promises: a loop that
// waits for messages while a program runs wakes when the program ends. The system's WaitMessage knows only
// messages, so this side waits on both.
#pragma once

#include "win32.h"

namespace win::child_watch {

// Keeps a handle of its own to a started child until WaitMessage has seen it end.
void Watch(::HANDLE process);

// Waits until a message arrives or a watched child ends; forgets the children that ended.
void WaitForMessageOrChild();

}  // namespace win::child_watch
