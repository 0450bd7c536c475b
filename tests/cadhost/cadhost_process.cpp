/*
 * Provides the process-level harness for the cadhost tests: a temporary folder that deletes
 * itself, small file helpers, and RunCadhost. RunCadhost writes the script lines to input.scr in
 * the given folder, forks, and runs the built cadhost binary with --script and the extra
 * arguments. It then returns the child's standard output, standard error and exit code. Both pipes
 * are drained at the same time, with stderr on a second thread. A child that fills one pipe
 * therefore cannot block while the parent is still reading the other.
 */
#include "cadhost_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace cadhost_test {
namespace fs = std::filesystem;

namespace {

// Keeps reading until read returns 0 (every write end is closed) or -1 (an error), and returns
// whatever arrived before that.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
  return text;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "cadhost_test_XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, so the pattern string
  // itself becomes the folder's path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // simply left behind.
  fs::remove_all(path_, ignored);
}

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  // Checked after writing, so a file that failed to open and a write that failed both end in the
  // same exception.
  if (!file) throw std::runtime_error("cannot write " + path);
}

void MakeFolders(const std::string& path) { fs::create_directories(path); }

CadhostRun RunCadhost(const std::string& folder, const std::vector<std::string>& scriptLines,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) {
  const std::string script = folder + "/input.scr";
  std::string text;
  for (const std::string& line : scriptLines) text += line + "\n";
  WriteFile(script, text);

  std::vector<std::string> argv = {std::string(BRONDEL_BINARY_DIR) + "/bin/cadhost", "--script", script};
  argv.insert(argv.end(), arguments.begin(), arguments.end());

  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // Standard input comes from /dev/null, so any read of stdin by cadhost sees end of input at
    // once instead of waiting.
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, STDIN_FILENO);
    ::close(out[0]);
    ::close(err[0]);
    for (const auto& [name, value] : environment) {
      // An empty value removes the variable; it does not set it to an empty string.
      if (value.empty()) ::unsetenv(name.c_str());
      else ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> raw;
    // execv needs non-const char pointers; the child's own copy of argv stays alive until execv
    // replaces the process.
    for (std::string& argument : argv) raw.push_back(argument.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CadhostRun run;
  std::thread errorReader([&] { run.errors = ReadAll(err[0]); });
  run.output = ReadAll(out[0]);
  errorReader.join();
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Stays -1 when the child was ended by a signal and did not exit normally.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace cadhost_test
