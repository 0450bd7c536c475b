/*
 * Runs a program as a child process in a process group of its own. Its input comes from /dev/null,
 * and its output goes to a pipe, and so do its errors when asked. ReadSome polls the pipes into
 * the ProgramRun, and Reap records how the child ended. Finish alternates the two until the child
 * has ended and the pipes are closed, or until the deadline, when it kills the group. The
 * destructor kills a child that is still running, so an abandoned test leaves no processes behind.
 */
#include "test_common/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

// The test process's environment, which is the base for the child's.
extern char** environ;

namespace test_common {
namespace {

using Clock = std::chrono::steady_clock;

// Resetting to -1 makes repeated calls harmless and lets the fd >= 0 checks treat the pipe as
// closed.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// The test's environment with the changes applied, as NAME=VALUE strings.
std::vector<std::string> ChildEnvironment(const Environment& changes) {
  // The map keys by name, so the result is sorted and a name listed twice keeps its later value.
  // Entries without '=' are dropped.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals != nullptr) variables[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
  }
  for (const auto& [name, value] : changes) {
    // An empty value removes the variable. For example, {"HOME", ""} drops HOME, so a change
    // cannot set a variable to the empty string.
    if (value.empty()) variables.erase(name);
    else variables[name] = value;
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

// The pointers point into the strings, so texts must stay alive and unchanged until the spawn. The
// trailing null ends the array, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment, bool captureErrors) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe ends out of the child after exec. The dup2 copies on descriptors 1
  // and 2 do not carry the flag, so the child keeps only those. On failure every end opened so far
  // is closed.
  if (::pipe2(out, O_CLOEXEC) != 0 || (captureErrors && ::pipe2(err, O_CLOEXEC) != 0)) {
    run_.startError = std::string("pipe: ") + std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // Without captureErrors the child writes to the test's own standard error, and err_ stays -1.
  if (captureErrors) posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child lead a new group whose id is its pid, so kill(-pid_) reaches it and
  // whatever it starts.
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChildEnvironment(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  // A bare name is looked up in PATH, as a user's shell would.
  const auto spawn = program.find('/') == std::string::npos ? ::posix_spawnp : ::posix_spawn;
  const int spawned = spawn(&pid_, program.c_str(), &actions, &attributes, argvPointers.data(), envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  if (captureErrors) ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
  if (spawned != 0) {
    pid_ = -1;
    CloseFd(out_);
    CloseFd(err_);
    // posix_spawn returns the error number instead of setting errno.
    run_.startError = "cannot start " + program + ": " + std::strerror(spawned);
  }
}

ChildProcess::~ChildProcess() {
  if (started() && !ended_) {
    ::kill(-pid_, SIGKILL);
    // Blocks until the killed child is reaped.
    Reap(true);
  }
  CloseFd(out_);
  CloseFd(err_);
}

bool ChildProcess::ReadSome(std::chrono::milliseconds wait) {
  pollfd fds[2];
  nfds_t count = 0;
  for (int fd : {out_, err_})
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  // With both pipes closed there is nothing to wait for.
  if (count == 0) return false;
  const int ready = ::poll(fds, count, static_cast<int>(wait.count()));
  // An interrupted poll counts as nothing ready.
  if (ready < 0 && errno != EINTR) return false;
  for (nfds_t i = 0; i < count && ready > 0; ++i) {
    if (fds[i].revents == 0) continue;
    // The polled descriptor is mapped back to its member so that CloseFd marks it closed. A
    // hang-up also sets revents, so a closed pipe reads 0 and is closed.
    int& fd = fds[i].fd == out_ ? out_ : err_;
    std::string& text = fds[i].fd == out_ ? run_.output : run_.errors;
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) CloseFd(fd);
  }
  // True while either pipe is still open.
  return out_ >= 0 || err_ >= 0;
}

bool ChildProcess::Reap(bool block) {
  // A child already reaped reports true again without waiting, and one never started reports
  // false.
  if (!started() || ended_) return ended_;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  // With WNOHANG, waitpid returns 0 while the child runs, so this returns false.
  if (done != pid_) return false;
  ended_ = true;
  if (WIFEXITED(status)) run_.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run_.signal = WTERMSIG(status);
  return true;
}

bool ChildProcess::ReadOutputUntil(const std::function<bool(const std::string&)>& done,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Standard error is collected while waiting too. The 200 ms cap lets the deadline be checked
  // often.
  while (!done(run_.output)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || out_ < 0) return false;
    ReadSome(std::min(left, std::chrono::milliseconds(200)));
  }
  return true;
}

void ChildProcess::CloseOutput() { CloseFd(out_); }

ProgramRun ChildProcess::Finish(std::chrono::milliseconds timeout) {
  if (!started()) return run_;
  const auto deadline = Clock::now() + timeout;
  std::optional<Clock::time_point> endedAt;
  for (;;) {
    const bool open = out_ >= 0 || err_ >= 0;
    const bool ended = Reap(false);
    // The normal end: the child is reaped and both pipes are at end of file.
    if (ended && !open) break;
    const auto now = Clock::now();
    if (ended && !endedAt) endedAt = now;
    // Something the child started may hold its pipes after the child is gone; its output is not waited for.
    if (endedAt && now - *endedAt > std::chrono::seconds(2)) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (left.count() <= 0) {
      // Past its time: end the child and whatever it started, then take what is left in the pipes.
      run_.timedOut = !ended;
      ::kill(-pid_, SIGKILL);
      Reap(true);
      // Drains the pipes for up to 2 s and stops early once both are closed.
      for (const auto until = Clock::now() + std::chrono::seconds(2);
           Clock::now() < until && ReadSome(std::chrono::milliseconds(100));) {
      }
      break;
    }
    const auto wait = std::min(left, std::chrono::milliseconds(100));
    // When the pipes are closed but the child is not yet reaped, waitpid is polled every 5 ms.
    if (open) ReadSome(wait);
    else std::this_thread::sleep_for(std::min(wait, std::chrono::milliseconds(5)));
  }
  CloseFd(out_);
  CloseFd(err_);
  return run_;
}

ProgramRun ChildProcess::Stop(int signal, std::chrono::milliseconds timeout) {
  // The signal goes to the child alone, not its group. Finish then kills the whole group if the
  // deadline passes.
  if (started() && !ended_) ::kill(pid_, signal);
  return Finish(timeout);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const Environment& environment, std::chrono::milliseconds timeout) {
  // If the spawn failed, Finish returns at once with startError set.
  ChildProcess child(program, arguments, environment);
  return child.Finish(timeout);
}

}  // namespace test_common
