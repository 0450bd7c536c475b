/*
 * Checks whether the sandbox tool can run here by starting it with its namespace flags around the
 * system's true program, with the trial's standard streams sent to /dev/null, and later collecting
 * its exit. SandboxTrial starts the run in its constructor, and Succeeded waits for it once and
 * keeps the answer in result_. The destructor kills and reaps a run that was never collected.
 * WebProcessSandboxCanRun builds a trial and collects it at once.
 */
#include "browser/gtk/sandbox_probe.h"

#include <errno.h>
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

// Counted from the constructor on the steady clock, so changes to the wall clock neither shorten
// nor stretch the wait.
constexpr std::chrono::milliseconds kTrialTimeout{5000};

// The first executable one of the two usual places wins; an empty string when neither is
// executable makes SpawnTrial give up.
std::string FindTrueProgram() {
  for (const char* candidate : {"/usr/bin/true", "/bin/true"}) {
    if (access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

// The trial's pid, or -1 when it cannot start.
pid_t SpawnTrial(const std::string& tool) {
  // A missing or non-executable tool gives -1 at once, so no process is spawned only to fail.
  if (access(tool.c_str(), X_OK) != 0) return -1;
  const std::string trueProgram = FindTrueProgram();
  if (trueProgram.empty()) return -1;
  std::vector<std::string> args = {tool,    "--die-with-parent", "--unshare-uts", "--unshare-ipc",
                                   "--unshare-pid", "--unshare-net",     "--ro-bind",     "/",
                                   "/",             "--proc",            "/proc",         "--dev",
                                   "/dev",          trueProgram};
  std::vector<char*> argv;
  // The pointers point into args, which therefore has to stay alive and unchanged until
  // posix_spawn has returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The trial's own messages are of no interest to anyone.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so tool must be a full path; environ passes this program's
  // environment on.
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// SIGKILL cannot be caught, and waitpid is retried after an interrupting signal so that the child
// does not stay behind as a zombie.
void KillAndReap(pid_t pid) {
  int status = 0;
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

SandboxTrial::SandboxTrial(const std::string& tool)
    : pid_(SpawnTrial(tool)), start_(std::chrono::steady_clock::now()) {
  // A trial that could not start has its answer fixed at false, so Succeeded never waits on pid
  // -1.
  if (pid_ < 0) result_ = false;
}

SandboxTrial::~SandboxTrial() {
  if (pid_ >= 0) KillAndReap(pid_);
}

bool SandboxTrial::Succeeded() {
  // Answers after the first come from the stored result without waiting again.
  if (result_) return *result_;
  // Usually over by the time it is asked for; otherwise looked at every millisecond.
  int status = 0;
  for (;;) {
    // With WNOHANG, 0 means the trial is still running; pid_ means it has ended and status is
    // filled in.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    // Any error other than an interrupting signal ends the wait with false.
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      result_ = false;
      return false;
    }
    if (std::chrono::steady_clock::now() - start_ >= kTrialTimeout) {
      KillAndReap(pid_);
      pid_ = -1;
      result_ = false;
      return false;
    }
    const timespec oneMs{0, 1000 * 1000};
    nanosleep(&oneMs, nullptr);
  }
  // The trial is collected, so the destructor must not kill this pid again.
  pid_ = -1;
  // Only a normal exit with status 0 counts; death by a signal or any other exit status gives
  // false.
  result_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return *result_;
}

bool WebProcessSandboxCanRun(const std::string& tool) { return SandboxTrial(tool).Succeeded(); }

}  // namespace browser
