// Whether the browser engine's web-process sandbox can run here. The engine builds it with bubblewrap from
// kernel namespaces; where those cannot be made (a locked-down container, for instance) turning the sandbox
// on makes the engine abort the whole program, so it is asked for only after a trial run succeeded.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace browser {

// Where the engine looks for the sandbox tool; it uses no other.
inline constexpr char kSandboxTool[] = "/usr/bin/bwrap";

// One run of the sandbox tool with the namespaces the engine asks for, around a program that does nothing.
// It starts when made and runs beside the program's own start-up; Succeeded() collects it.
class SandboxTrial {
 public:
  explicit SandboxTrial(const std::string& tool = kSandboxTool);
  // A trial still running (never collected) is killed.
  ~SandboxTrial();
  SandboxTrial(const SandboxTrial&) = delete;
  SandboxTrial& operator=(const SandboxTrial&) = delete;

  // True when the tool ran and ended well (exit status 0) within a few seconds of the start; a tool that is
  // missing, fails or hangs gives false (a hanging one is killed). Waits for the end on the first call.
  bool Succeeded();

 private:
  int pid_ = -1;  // the running trial, -1 when none
  std::chrono::steady_clock::time_point start_;
  std::optional<bool> result_;
};

// A trial run, waited for at once.
bool WebProcessSandboxCanRun(const std::string& tool = kSandboxTool);

}  // namespace browser
