#include "browser/gtk/sandbox_probe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace browser {
namespace {

constexpr int kProbeTimeoutMs = 5000;

std::string FindTrueProgram() {
  for (const char* candidate : {"/usr/bin/true", "/bin/true"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

bool WebProcessSandboxCanRun(const std::string& tool) {
  if (access(tool.c_str(), X_OK) != 0) return false;
  const std::string trueProgram = FindTrueProgram();
  if (trueProgram.empty()) return false;
  std::vector<std::string> args = {tool,    "--die-with-parent", "--unshare-uts", "--unshare-ipc",
                                   "--unshare-pid", "--unshare-net",     "--ro-bind",     "/",
                                   "/",             "--proc",            "/proc",         "--dev",
                                   "/dev",          trueProgram};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The trial's own messages are of no interest to anyone.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;

  int status = 0;
  for (int waitedMs = 0;; waitedMs += 10) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (waitedMs >= kProbeTimeoutMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    const timespec tenMs{0, 10 * 1000 * 1000};
    nanosleep(&tenMs, nullptr);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace browser
