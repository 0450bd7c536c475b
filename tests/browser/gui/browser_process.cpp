/*
 * Starts and watches the processes the GUI tests need: the product browser, one-shot tools and a
 * private Xvfb server. BrowserProcess spawns the program with its XDG folders pointed into the
 * build, and WaitForExit reaps it through WaitFor, keeping the code so that Running, later waits
 * and the destructor all see the same end. PrivateXServer learns its display number through a pipe
 * before its constructor returns, and Kill or the destructor reaps it. ChildProcesses reads /proc
 * so a test can signal the browser's own children.
 */
#include "browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_common/child_process.h"

extern char** environ;

namespace browser_test {
namespace {

// Waits for pid up to timeout; the wait status, or nullopt while it still runs.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while pid still runs, so the loop polls every 20 ms; a
    // negative result ends the wait with nullopt, as a time-out does.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::string ProductBrowserPath() { return std::string(BRONDEL_BINARY_DIR) + "/deploy/ProductBrowser_x64.exe"; }

std::optional<std::string> RunTool(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
  // The first element is the program and the rest are its arguments; at() throws on an empty argv.
  const test_common::ProgramRun run =
      test_common::RunProgram(argv.at(0), std::vector<std::string>(argv.begin() + 1, argv.end()), {}, timeout);
  if (run.exitCode != 0) return std::nullopt;
  return run.output;
}

PrivateXServer::PrivateXServer() {
  int fds[2];
  // O_CLOEXEC keeps both ends out of the child; the dup2 onto descriptor 3 makes a copy without
  // that flag, so Xvfb inherits only that one.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // Xvfb writes the display number it found free to descriptor 3.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argp = test_common::Pointers(args);
  if (posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Xvfb is then the only writer, so the read below sees end of file instead of blocking when Xvfb
  // exits without writing a number.
  close(fds[1]);
  if (pid_ > 0) {
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;  // ends when Xvfb dies, too
    // A line such as "12\n" gives ":12"; nothing read leaves display_ empty.
    if (!number.empty()) display_ = ":" + number;
  }
  close(fds[0]);
}

PrivateXServer::~PrivateXServer() { Kill(); }

void PrivateXServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Reaping after SIGKILL leaves no zombie, and pid_ = -1 makes a second Kill, as from the
  // destructor, do nothing.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::vector<pid_t> ChildProcesses(pid_t pid) {
  std::vector<pid_t> children;
  // Linux lists the children of that thread here, separated by spaces; a file that cannot be read
  // gives an empty list.
  std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

BrowserProcess::BrowserProcess(const std::string& commandLine, const std::map<std::string, std::string>& environment,
                               const std::string& program) {
  const std::string home = std::string(BRONDEL_BINARY_DIR) + "/tests/browser_gui_home";
  std::filesystem::create_directories(home + "/runtime");
  // replace sets the mode to exactly owner read, write and execute (0700), the mode the XDG
  // runtime folder is meant to have.
  std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  std::map<std::string, std::string> overrides = {
      {"XDG_CACHE_HOME", home + "/cache"},
      {"XDG_DATA_HOME", home + "/data"},
      {"XDG_CONFIG_HOME", home + "/config"},
      {"XDG_RUNTIME_DIR", home + "/runtime"},
  };
  // The caller's entries overwrite these defaults, so a test can give its own XDG folders.
  for (const auto& [key, value] : environment) overrides[key] = value;
  std::vector<std::string> env = test_common::ChildEnvironment(overrides);
  std::vector<char*> envp = test_common::Pointers(env);
  std::vector<std::string> args = {program, commandLine};
  std::vector<char*> argp = test_common::Pointers(args);
  // posix_spawn does not search PATH, so program must be a path; the whole command line goes as
  // one argument.
  if (posix_spawn(&pid_, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
}

BrowserProcess::~BrowserProcess() {
  // A stored exit code means the process was already reaped, so its pid must not be signalled.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> BrowserProcess::WaitForExit(std::chrono::seconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  const std::optional<int> status = WaitFor(pid_, timeout);
  if (!status) return std::nullopt;
  // A signal gives 128 plus its number: SIGTERM (15) gives 143.
  exitCode_ = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  return exitCode_;
}

// A zero time-out polls once; when the program has ended, this reaps it and stores its code, which
// later calls then return.
bool BrowserProcess::Running() { return pid_ > 0 && !WaitForExit(std::chrono::seconds(0)); }

}  // namespace browser_test
