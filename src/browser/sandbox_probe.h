// Whether the browser engine's web-process sandbox can run here. The engine builds it with bubblewrap from
// kernel namespaces; where those cannot be made (a locked-down container, for instance) turning the sandbox
// on makes the engine abort the whole program, so it is asked for only after a trial run succeeded.
#pragma once

namespace browser {

// Runs the sandbox tool once with the namespaces the engine asks for, around a program that does nothing.
// True when it ran and ended well within a few seconds.
bool WebProcessSandboxCanRun();

}  // namespace browser
