// Programs started with an argument list (never through a shell), their output collected, their end awaited
// with a time-out after which they are killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_common {

// Changes to the test's own environment for a child: a variable set to "" is removed.
using Environment = std::map<std::string, std::string>;

// The test's environment with the changes applied, as NAME=VALUE strings.
std::vector<std::string> ChildEnvironment(const Environment& changes);
// The texts as the null-terminated pointer list that exec and posix_spawn take; valid while texts is.
std::vector<char*> Pointers(std::vector<std::string>& texts);

struct ProgramRun {
  std::string output;      // standard output, exactly as written
  std::string errors;      // standard error
  int exitCode = -1;       // the exit code; -1 when it did not exit by itself
  int signal = 0;          // the signal that ended it, 0 when it exited
  bool timedOut = false;   // killed because it ran past its time
  std::string startError;  // why it did not start, "" when it did
};

// A program named without a slash is looked up in PATH. Input comes from /dev/null. The child runs in a
// process group of its own, so that a kill also ends what it started itself.
class ChildProcess {
 public:
  // captureErrors false: the child writes its standard error to the test's own.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const Environment& environment = {}, bool captureErrors = true);
  ~ChildProcess();  // kills the child's process group if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& startError() const { return run_.startError; }
  pid_t pid() const { return pid_; }
  // What the child wrote so far.
  const std::string& output() const { return run_.output; }

  // Reads until done(output so far) holds (true), or the output ends or timeout passes (false).
  bool ReadOutputUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
  // Stops reading: what the child writes to standard output afterwards ends it (a broken pipe).
  void CloseOutput();
  // Collects the output until the child ends; after timeout its process group is killed.
  ProgramRun Finish(std::chrono::milliseconds timeout);
  // Sends signal to the child, then as Finish.
  ProgramRun Stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  // Reads what is there within wait; false once both pipes are closed.
  bool ReadSome(std::chrono::milliseconds wait);
  bool Reap(bool block);

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool ended_ = false;
  ProgramRun run_;
};

// Starts program with arguments and waits for its end, at most timeout (then it is killed).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const Environment& environment = {},
                      std::chrono::milliseconds timeout = std::chrono::seconds(120));

}  // namespace test_common
