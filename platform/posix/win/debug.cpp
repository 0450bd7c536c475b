/*
 * Detects a tracing process through /proc/self/status and stops for the debugger only when one is
 * attached.
 */
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/debug.h"

namespace win {

BOOL IsDebuggerPresent() {
  // The kernel names the tracing process in /proc/self/status; 0 means none.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long tracer = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      tracer = std::strtol(line + 10, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return tracer != 0 ? 1 : 0;
}

void DebugBreak() {
  // Without a tracer, SIGTRAP would end the process by default, so nothing is raised.
  if (IsDebuggerPresent()) raise(SIGTRAP);
}

}  // namespace win
