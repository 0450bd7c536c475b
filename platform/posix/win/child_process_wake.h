// Waking WaitMessage: a posted message or the end of a child process writes to a wake pipe that WaitMessage
// sleeps on.
#pragma once

namespace win::posix {

// Installs (once) a SIGCHLD handler that wakes WaitMessage. CreateProcessA calls it before it starts a child,
// so that an end that comes before the first WaitMessage is not missed. The handler reaps nothing (the
// process calls still collect the exit status) and still calls a handler that was installed before it.
void WatchChildProcesses();

// Wakes a thread sleeping in WaitMessage; async-signal-safe. PostMessageA calls it.
void WakeMessageWait();

}  // namespace win::posix
