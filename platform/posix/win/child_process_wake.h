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

// A child nobody waits for (ShellExecuteA's opener): the SIGCHLD handler collects it when it ends, so that no
// zombie stays behind and no thread of ours waits for it (a thread could not be ended before the process
// exits while the child lives on). Up to 64 such children at a time; one more stays a zombie until it is
// collected by a later end or the process exits.
void CollectWhenEnded(int pid);

}  // namespace win::posix
