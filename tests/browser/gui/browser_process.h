// The product browser program started as the plug-in starts it, with its engine's files kept in a folder of
// the test, and ended by force when a test leaves it running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace browser_test {

// Path of the program in the deployment folder of this build.
std::string ProductBrowserPath();

// Runs a program to its end (at most timeout) and gives its standard output; nullopt when it failed to start,
// ended with a code other than 0 or had to be killed.
std::optional<std::string> RunTool(const std::vector<std::string>& argv,
                                   std::chrono::seconds timeout = std::chrono::seconds(30));

// An X server of the test's own (Xvfb on a free display number), for ends the test causes itself.
class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();  // stops the server if it still runs
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":<number>", empty when the server did not start.
  const std::string& display() const { return display_; }
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The processes started by pid (from /proc), for ending one of them by hand.
std::vector<pid_t> ChildProcesses(pid_t pid);

class BrowserProcess {
 public:
  // Starts program (the deployed product browser unless told otherwise) with one argument, commandLine; environment overrides are applied to this process's
  // environment (an empty value removes the variable). The engine's cache, data and configuration folders go
  // to a folder of the build.
  BrowserProcess(const std::string& commandLine, const std::map<std::string, std::string>& environment = {},
                 const std::string& program = ProductBrowserPath());
  ~BrowserProcess();  // kills the program if it is still running
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit code once the program has ended within timeout (128 + the signal when a signal ended it);
  // nullopt while it still runs.
  std::optional<int> WaitForExit(std::chrono::seconds timeout);
  bool Running();

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace browser_test
