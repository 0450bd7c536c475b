// Wine for tests that run the Windows build's programs: that build's own prefix (made by that build: no Mono, no
// HTML engine, no menu entries, no crash dialog), its programs started through the build's wrapper, and one
// wine server kept running for the whole test program.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "test_common/child_process.h"

namespace test_common {

class WineSession {
 public:
  explicit WineSession(const std::string& windowsBuildDir);  // starts a persistent wine server in the prefix
  ~WineSession();  // ends the wine server and every Windows process of the prefix
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Why Wine cannot be used; empty when the prefix is ready.
  const std::string& error() const { return error_; }

  // Starts a Windows program of the Linux file system under Wine.
  // Variables of `environment` are added to (or, when empty, removed from) what the program inherits.
  std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& arguments,
                                      const Environment& environment = {}) const;
  // Runs one to its end (at most timeout).
  ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                 std::chrono::milliseconds timeout, const Environment& environment = {}) const;

 private:
  std::vector<std::string> WineArguments(const std::string& program, const std::vector<std::string>& arguments) const;

  std::string wineRun_;  // the build's wrapper: wine in the build's prefix
  Environment serverEnvironment_;
  std::string error_;
};

// The path Wine gives a Linux file (its drive Z: is the root): "Z:\dir\file".
std::string WindowsPath(const std::string& linuxPath);

}  // namespace test_common
