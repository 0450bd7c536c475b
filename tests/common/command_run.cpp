/*
 * Gathers the helpers for driving cadhost in tests: the host setup, text searches over its
 * transcript, a per-test deployment folder and an interactive session fed through standard input.
 * CommandHost supplies the command line and environment. CommandDeployment copies files from the
 * host's deployment folder into its own folder, builds the host arguments and environment for a
 * run, and hands them to a CadhostSession. TypedSession starts the host with pipes and lets a test
 * type lines and wait for text. It is ended by Finish or by its destructor, both of which kill the
 * whole process group.
 */
#include "test_common/command_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "test_common/paths.h"

namespace test_common {

CommandHost::CommandHost()
    : program_(ProgramPath("cadhost")),
      deployDir_(BinaryPath("deploy")),
      vexorModule_(LibraryPath("vexor_standin.arx")),
      usageModule_(LibraryPath("usage_standin.arx")) {}

CommandHost::CommandHost(const std::string& windowsBuildDir)
    : wine_(std::make_shared<WineSession>(windowsBuildDir)),
      windowsBuildDir_(windowsBuildDir),
      program_(windowsBuildDir + "/bin/cadhost.exe"),
      deployDir_(windowsBuildDir + "/deploy"),
      vexorModule_(windowsBuildDir + "/bin/vexor_standin.arx"),
      usageModule_(windowsBuildDir + "/bin/usage_standin.arx") {}

// An empty string means ready. A Wine setup error takes precedence over a program that has not
// been built.
std::string CommandHost::error() const {
  if (wine_ && !wine_->error().empty()) return wine_->error();
  if (!std::filesystem::exists(program_)) return program_ + " is not built";
  return "";
}

std::string CommandHost::HostPath(const std::string& linuxPath) const {
  return IsWine() ? WindowsPath(linuxPath) : linuxPath;
}

std::string CommandHost::TemporaryFolder(const std::string& folder) const {
  if (!IsWine()) return folder;
  // The prefix's user folder: the one user folder there that is not "Public".
  const std::filesystem::path users = windowsBuildDir_ + "/wine/prefix/drive_c/users";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(users, error)) {
    // The first non-Public user folder found is used, since iteration order is unspecified. An
    // error code instead of an exception leaves the loop empty, and the Public fallback is used.
    if (entry.is_directory() && entry.path().filename() != "Public") return (entry.path() / "Temp").string();
  }
  return (users / "Public" / "Temp").string();
}

Environment CommandHost::HostEnvironment(Environment environment) const {
  // The Vexor stand-in's library (beside the host) imports the product-database library of the deployment.
  if (IsWine()) environment.emplace("WINEPATH", WindowsPath(deployDir_));
  return environment;
}

std::vector<std::string> CommandHost::CommandLine(const std::vector<std::string>& arguments) const {
  std::vector<std::string> all;
  // With Wine, the wine_run script comes first and the host program becomes its first argument.
  if (IsWine()) all.push_back(windowsBuildDir_ + "/wine/wine_run");
  all.push_back(program_);
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

ProgramRun CommandHost::Run(const std::vector<std::string>& arguments, const Environment& environment,
                            std::chrono::milliseconds timeout) const {
  const std::vector<std::string> line = CommandLine(arguments);
  ProgramRun run = RunProgram(line.front(), {line.begin() + 1, line.end()}, HostEnvironment(environment), timeout);
  if (IsWine()) {
    // This strips the CR of Windows line endings so that expected texts can use plain newlines.
    run.output = WithoutCarriageReturns(run.output);
    run.errors = WithoutCarriageReturns(run.errors);
  }
  return run;
}

std::unique_ptr<ChildProcess> CommandHost::Start(const std::vector<std::string>& arguments,
                                                 const Environment& environment) const {
  const std::vector<std::string> line = CommandLine(arguments);
  return std::make_unique<ChildProcess>(line.front(), std::vector<std::string>{line.begin() + 1, line.end()},
                                        HostEnvironment(environment));
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable folder gives an empty list. The sort makes listings taken at different times
  // comparable.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Each search starts one past the last match, so overlapping matches count: Count("aaa", "aa")
  // is 2.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string CommandOutput(const std::string& transcript, const std::string& command) {
  // The transcript echoes each command as a "Command: name" line. A command's output runs from
  // that line up to the next echoed command, or to the end if it was the last command.
  const std::string start = "Command: " + command + "\n";
  const std::size_t from = transcript.find(start);
  // A fixed sentence rather than an empty string, so that a failing comparison shows that the
  // command never ran.
  if (from == std::string::npos) return "(the command did not run)";
  const std::size_t begin = from + start.size();
  const std::size_t end = transcript.find("Command: ", begin);
  return transcript.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

const std::vector<std::string>& PluginFiles() {
  // Built on the first call, then shared by reference with every later caller.
  static const std::vector<std::string> files = {"Brondel_R23_x64.arx", "Qbase640.dll", "Vivev640.dll"};
  return files;
}

// deploy and hostTemp_ are computed from root and temp, so those members must already be
// constructed.
CommandDeployment::CommandDeployment(const CommandHost& runHost, const std::vector<std::string>& files,
                                     const std::string& folderName)
    : host(runHost), deploy(root.File(folderName)), hostTemp_(runHost.TemporaryFolder(temp)) {
  MakeFolders(deploy);
  MakeFolders(temp);
  // The host's temporary folder is listed before anything runs, so TemporaryFolderAsBefore can
  // later tell whether a run left entries behind.
  hostTempBefore_ = FolderEntries(hostTemp_);
  // Each named file is copied from the host's deployment folder under the same name.
  for (const std::string& file : files) Put(host.DeployDir() + "/" + file, file);
}

void CommandDeployment::Put(const std::string& from, const std::string& name) const {
  CopyFile(from, deploy + "/" + name);
}

void CommandDeployment::Browser(const std::string& program) const {
  Put(program, "ProductBrowser_x64.exe");
  // The browser is started as a program, so the owner's execute bit is added to the copy.
  std::filesystem::permissions(deploy + "/ProductBrowser_x64.exe", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  Put(SourcePath("src/browser/Please_wait.html"), "Please_wait.html");
}

bool CommandDeployment::BrowserStarted() const { return std::filesystem::exists(record); }

std::string CommandDeployment::BrowserCommandLine() const {
  std::istringstream lines(ReadFile(record));
  std::string count, line;
  // The record holds the argument count on its first line and the first argument on the next. Only
  // a count of "1" returns that argument; a count of "2", for example, gives "(2 arguments)".
  std::getline(lines, count);
  std::getline(lines, line);
  return count == "1" ? line : "(" + count + " arguments)";
}

bool CommandDeployment::TemporaryFolderAsBefore() const { return FolderEntries(hostTemp_) == hostTempBefore_; }

// For module "M.arx" without the usage reporter, the list is --drawing <sample>, --load <vexor
// module>, --load <deploy>/M.arx, --save-drawing <drawing>, each path converted for the host. The
// usage module's --load goes before the tested module's.
std::vector<std::string> CommandDeployment::Arguments(bool withUsageReporter, const std::string& module) const {
  std::vector<std::string> arguments = {"--drawing", host.HostPath(SamplePath("office_drawing.xml")), "--load",
                                        host.HostPath(host.VexorModule())};
  if (withUsageReporter) arguments.insert(arguments.end(), {"--load", host.HostPath(host.UsageModule())});
  arguments.insert(arguments.end(),
                   {"--load", host.HostPath(deploy + "/" + module), "--save-drawing", host.HostPath(drawing)});
  return arguments;
}

test_common::Environment CommandDeployment::RunEnvironment(test_common::Environment variables) const {
  // emplace leaves any value the caller already set for these names.
  variables.emplace("TMPDIR", temp);
  variables.emplace("BROWSER_STANDIN_RECORD", host.HostPath(record));
  return variables;
}

CadhostSession CommandDeployment::Session(std::vector<std::string> script, bool withUsageReporter,
                                          const std::string& module) const {
  CadhostSession session(std::move(script));
  // The arguments are host paths already: given as they are, after the script.
  session.Host(host).Arguments(Arguments(withUsageReporter, module)).Environment(RunEnvironment());
  return session;
}

TypedSession::TypedSession(const CommandHost& host, const std::vector<std::string>& arguments,
                           const Environment& environment) {
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  // O_CLOEXEC keeps every pipe end out of the child except the ones dup2 places on its standard
  // streams, because dup2 clears the flag on the copy.
  if (::pipe2(input, O_CLOEXEC) != 0) return;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return;
  }
  std::vector<std::string> argv = host.CommandLine(arguments);
  std::vector<std::string> envp = ChildEnvironment(host.HostEnvironment(environment));
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  // Output and errors share one pipe, so their lines arrive in the order the host wrote them.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  // A process group of its own, so that an end by force also ends what the host started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, which is why kill(-pid_) reaches the child and its
  // descendants.
  posix_spawnattr_setpgroup(&attributes, 0);
  // posix_spawn does no PATH search, so the first element must be a path. On failure pid_ becomes
  // -1, and Finish then returns -1.
  if (::posix_spawn(&pid_, argvPointers[0], &actions, &attributes, argvPointers.data(), envpPointers.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(output[1]);
  in_ = input[1];
  // The thread drains the pipe so the host never blocks on a full pipe. It stops when every writer
  // has closed its end. output_ is shared with Output under mutex_.
  reader_ = std::thread([this, fd = output[0]] {
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
  });
}

TypedSession::~TypedSession() {
  // Closing input first lets a host that reads until end of input stop by itself before it is
  // killed.
  if (in_ >= 0) ::close(in_);
  // Only a child not yet reaped by Finish is killed and waited for here.
  if (pid_ > 0 && !reaped_) {
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
}

bool TypedSession::Type(const std::string& line) {
  if (in_ < 0) return false;
  const std::string text = line + "\n";
  // The host may be gone: a write then fails instead of ending the test program.
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  const ssize_t written = ::write(in_, text.data(), text.size());
  ::signal(SIGPIPE, previous);
  // A short write counts as a failure, just like an error.
  return written == static_cast<ssize_t>(text.size());
}

std::string TypedSession::Output() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is taken under the lock because the reader thread may be appending at the same moment.
  return WithoutCarriageReturns(output_);
}

bool TypedSession::WaitForOutput(const std::string& part) { return WaitFor([&] { return Has(Output(), part); }); }

bool TypedSession::WaitFor(const std::function<bool()>& done) {
  // 1200 rounds of 50 ms bound the wait to about 60 seconds. The check after the loop gives the
  // result, so a condition met at the last moment still counts.
  for (int i = 0; i < 1200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done();
}

int TypedSession::Finish() {
  // Closing standard input tells the host that no more lines will be typed. Setting in_ to -1
  // makes later Type calls and the destructor skip it.
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  if (pid_ <= 0) return -1;
  int status = 0;
  bool ended = false;
  // ended stays true once waitpid has reaped the child. This keeps the final check in WaitFor from
  // calling waitpid again on a pid that is already reaped, which would fail.
  WaitFor([&] { return ended = ended || ::waitpid(pid_, &status, WNOHANG) == pid_; });
  if (!ended) {
    // Past the bound: ended by force, which the exit code says.
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  reaped_ = true;
  // What the host started may hold the output open a little longer; the reader ends with the last of them.
  ::kill(-pid_, SIGKILL);
  if (reader_.joinable()) reader_.join();
  // Only a normal exit within the bound gives its code. For example, exit(2) gives 2, while a
  // forced kill or any signal gives -1.
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_common
