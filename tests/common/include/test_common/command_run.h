// How a test runs the plug-in's command in the CAD host: the host (the Linux build's cadhost, or the Windows
// build's cadhost.exe under Wine), a deployment folder of the plug-in with the host's arguments and environment
// for a run in it, a host that reads lines as they are typed, and the helpers that read the transcript.
// The tests name files by their Linux paths; the host is given them as it names them (Wine's drive Z: is the
// Linux root), and its transcript comes back with Windows' line ends taken out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/child_process.h"
#include "test_common/temp_folder.h"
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

// Reading a transcript.
bool Has(const std::string& text, const std::string& part);
// How often `part` occurs in `text`, overlapping occurrences too.
std::size_t Count(const std::string& text, const std::string& part);
// What the command printed: from its name at the prompt to the next prompt ("(the command did not run)" when
// the prompt never shows it).
std::string CommandOutput(const std::string& transcript, const std::string& command = "BronSIL");

// What a run of the 2019 plug-in needs from the host's deployment folder.
const std::vector<std::string>& PluginFiles();

// A deployment of the plug-in in a fresh temporary folder, for runs of the command: `deploy` holds copies of the
// files named from the host's deployment folder; `temp` is the runs' TMPDIR; the host saves the drawing to
// `drawing`, the Vexor stand-in its project to `project` (when the run asks it to) and the browser stand-in
// records its command line in `record`.
class CommandDeployment {
 public:
  explicit CommandDeployment(const CommandHost& host, const std::vector<std::string>& files = PluginFiles(),
                             const std::string& folderName = "deploy");

  const CommandHost& host;
  const TempFolder root;
  const std::string deploy;
  const std::string temp = root.File("tmp");
  const std::string drawing = root.File("after.xml");
  const std::string project = root.File("project.xml");
  const std::string record = root.File("browser.txt");

  // Copies the file `from` into the deployment folder as `name`.
  void Put(const std::string& from, const std::string& name) const;
  // The program that plays the product browser (ProductBrowser_x64.exe), with the waiting page beside it.
  void Browser(const std::string& program) const;
  bool BrowserStarted() const;
  // The browser stand-in's one argument, its command line ("(n arguments)" when it was given another number).
  std::string BrowserCommandLine() const;
  // Whether the host's temporary folder holds what it held when the deployment was made (Wine's is the
  // prefix's own, shared by every run).
  bool TemporaryFolderAsBefore() const;
  std::vector<std::string> TemporaryFolderEntries() const { return FolderEntries(hostTemp_); }
  const std::vector<std::string>& TemporaryFolderBefore() const { return hostTempBefore_; }

  // The host's arguments for a run of the command: the sample drawing, the Vexor stand-in, the usage reporter
  // when asked for, the plug-in module `module` of the deployment folder, the drawing saved to `drawing`.
  std::vector<std::string> Arguments(bool withUsageReporter = false,
                                     const std::string& module = "Brondel_R23_x64.arx") const;
  // The environment of such a run: `variables`, and TMPDIR and the browser stand-in's record unless they name them.
  test_common::Environment RunEnvironment(test_common::Environment variables = {}) const;
  // A scripted session of that run, in `root`.
  CadhostSession Session(std::vector<std::string> script, bool withUsageReporter = false,
                         const std::string& module = "Brondel_R23_x64.arx") const;

 private:
  std::string hostTemp_;
  std::vector<std::string> hostTempBefore_;
};

// The host reading its input from a pipe, as from a person at a terminal: lines are typed while it runs. Its
// standard output and error come as one text, as a terminal shows them.
class TypedSession {
 public:
  TypedSession(const CommandHost& host, const std::vector<std::string>& arguments, const Environment& environment);
  ~TypedSession();  // ends the host (and what it started) if it still runs
  TypedSession(const TypedSession&) = delete;
  TypedSession& operator=(const TypedSession&) = delete;

  bool started() const { return pid_ > 0; }
  // Writes the line and its end; false when the host no longer reads.
  bool Type(const std::string& line);
  std::string Output();
  // Waits (bounded: the machines are slow, this is no expectation of speed) until the output holds `part`.
  bool WaitForOutput(const std::string& part);
  // Waits, as bounded, until `done` holds.
  static bool WaitFor(const std::function<bool()>& done);
  // Ends the input and waits for the host's end; its exit code, -1 when it did not exit by itself.
  int Finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  bool reaped_ = false;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
};

}  // namespace test_common
