// Where a command test runs the CAD host: the Linux build's cadhost, or the Windows build's cadhost.exe under
// Wine. The tests name files by their Linux paths; the host is given them as it names them (Wine's drive Z:
// is the Linux root), and its transcript comes back with Windows' line ends taken out.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "test_common/child_process.h"
#include "test_common/wine_session.h"

namespace test_common {

class CommandHost {
 public:
  // The Linux build of these tests: build/bin/cadhost, build/deploy, build/lib/ with the stand-ins' modules.
  CommandHost();
  // The Windows build in windowsBuildDir: bin/cadhost.exe, deploy/, bin/ with the stand-ins' modules, all in that build's
  // Wine prefix (one wine server for the host's lifetime).
  explicit CommandHost(const std::string& windowsBuildDir);

  bool IsWine() const { return wine_ != nullptr; }
  // Why the host cannot run; empty when it can.
  std::string error() const;

  const std::string& DeployDir() const { return deployDir_; }
  const std::string& VexorModule() const { return vexorModule_; }
  // The module that installs the usage reporter while the host has it loaded.
  const std::string& UsageModule() const { return usageModule_; }
  // A file of the Linux file system as the host names it.
  std::string HostPath(const std::string& linuxPath) const;
  // The folder in which the host's programs make their temporary files when the run sets TMPDIR to `folder`:
  // `folder` on Linux; under Wine the prefix's own temporary folder, since Wine takes TMP from its registry.
  std::string TemporaryFolder(const std::string& folder) const;

  // Runs the host with the arguments (paths already as HostPath gives them) to its end.
  ProgramRun Run(const std::vector<std::string>& arguments, const Environment& environment,
                 std::chrono::milliseconds timeout) const;
  // Starts it, for a test that reads its output as it comes.
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments, const Environment& environment) const;
  // The (program, arguments) that start the host with these arguments.
  std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) const;
  // The environment changes a run of the host needs besides the test's own.
  Environment HostEnvironment(Environment environment) const;

 private:
  std::shared_ptr<WineSession> wine_;
  std::string windowsBuildDir_;
  std::string program_;
  std::string deployDir_;
  std::string vexorModule_;
  std::string usageModule_;
};

// The host a test program was built for, made once: the Windows build that COMMAND_HOST_WINDOWS_BUILD names
// (a definition of the test program's own), else the Linux build.
inline const CommandHost& BuiltHost() {
#ifdef COMMAND_HOST_WINDOWS_BUILD
  static const CommandHost host(COMMAND_HOST_WINDOWS_BUILD);
#else
  static const CommandHost host;
#endif
  return host;
}

// The folder's entry names, sorted (empty for a folder that cannot be read).
std::vector<std::string> FolderEntries(const std::string& folder);

// The text without carriage returns (a Windows program's line ends).
std::string WithoutCarriageReturns(std::string text);

}  // namespace test_common
