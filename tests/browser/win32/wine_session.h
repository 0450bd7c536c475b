// Wine for the Windows program's GUI tests: a prefix of the test's own in the build folder (made once, no Mono,
// no Gecko, no menu entries, no crash dialog), a wine server kept running for the whole test program, and the
// Windows paths of Linux files.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "test_common/child_process.h"

namespace browser_test {

class WineSession {
 public:
  WineSession();   // makes the prefix when it is missing, then starts a persistent wine server
  ~WineSession();  // ends the wine server and every Windows process of the prefix
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Why the prefix could not be made; empty when it is ready.
  const std::string& error() const { return error_; }
  // The variables every Wine program of the test runs with.
  const test_common::Environment& environment() const { return environment_; }

  // Starts a Windows program of the Linux file system under Wine.
  std::unique_ptr<test_common::ChildProcess> Start(const std::string& program,
                                                   const std::vector<std::string>& arguments) const;
  // Runs one to its end (at most timeout).
  test_common::ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds timeout) const;

 private:
  test_common::Environment environment_;
  std::string error_;
};

// The path Wine gives a Linux file (its drive Z: is the root): "Z:\dir\file".
std::string WindowsPath(const std::string& linuxPath);

}  // namespace browser_test
