// Waiting for the thread's messages.
//
// WaitMessage sleeps until a message is posted (PostMessageA) or a child process started with CreateProcessA
// ends, whichever comes first: a loop that waits for a program while it pumps messages then looks at the
// program again at once. Like the platform's, it can return with no message waiting; callers loop.
#pragma once

#include "platform/win/types.h"

namespace win {

// Returns nonzero once something has been posted or a child process has ended since the last return.
BOOL WaitMessage();

}  // namespace win
