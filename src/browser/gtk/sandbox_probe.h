// Whether the browser engine's web-process sandbox can run here. The engine builds it with bubblewrap from
// kernel namespaces; where those cannot be made (a locked-down container, for instance) turning the sandbox
// on makes the engine abort the whole program, so it is asked for only after a trial run succeeded.
#pragma once

#include <string>

namespace browser {

// Where the engine looks for the sandbox tool; it uses no other.
inline constexpr char kSandboxTool[] = "/usr/bin/bwrap";

// Runs the sandbox tool once with the namespaces the engine asks for, around a program that does nothing.
// True when it ran and ended well (exit status 0) within a few seconds; a tool that is missing, fails or
// hangs gives false (a hanging one is killed).
bool WebProcessSandboxCanRun(const std::string& tool = kSandboxTool);

}  // namespace browser
