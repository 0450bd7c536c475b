/*
 * Runs the cadhost program either natively or, when given a Windows build folder, through that
 * folder's Wine session. The constructor chosen fixes the paths of the program, the deployment
 * folder and the two .arx modules. A Wine check then decides, in each later method, whether paths
 * are turned into Windows form, whether WINEPATH is added and whether the wine_run script is put
 * in front of the command line. Run and Start build the command line and environment the same way,
 * then hand them to RunProgram or to a ChildProcess.
 */
#include "test_common/command_host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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

// An empty string means the host is ready. A Wine setup error is reported first, then a host
// program that has not been built.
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
    // Directory order is unspecified, so with several user folders the first one found is taken. A
    // missing users folder leaves the loop empty through the error code, and the Public folder is
    // used instead.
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
  // Under Wine the script is the program actually started, and the host program becomes its first
  // argument. Callers therefore always split off the front element as the program to run.
  if (IsWine()) all.push_back(windowsBuildDir_ + "/wine/wine_run");
  all.push_back(program_);
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

ProgramRun CommandHost::Run(const std::vector<std::string>& arguments, const Environment& environment,
                            std::chrono::milliseconds timeout) const {
  const std::vector<std::string> line = CommandLine(arguments);
  // The front of the line is the program and the rest are its arguments, so the Wine case needs no
  // separate branch here.
  ProgramRun run = RunProgram(line.front(), {line.begin() + 1, line.end()}, HostEnvironment(environment), timeout);
  if (IsWine()) {
    // Windows programs end their lines with CR LF. Removing the CR lets tests compare output with
    // plain newline text.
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
  // An unreadable or missing folder gives an empty list instead of an exception. Sorting makes two
  // listings comparable with ==.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace test_common
