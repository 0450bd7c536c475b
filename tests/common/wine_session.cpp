/*
 * Runs Windows test programs under Wine through the build's wine_run launcher and keeps one
 * wineserver alive for that build's prefix. The constructor checks that a wineserver is configured
 * and that the prefix stamp and the launcher exist. If a check fails, it stores the reason in
 * error_ and does not throw. Only when all checks pass does it start the server, which the
 * destructor then stops. Start and Run pass the Windows program as the launcher's first argument,
 * followed by its own arguments.
 */
#include "test_common/wine_session.h"

#include <filesystem>

namespace test_common {

WineSession::WineSession(const std::string& windowsBuildDir) : wineRun_(windowsBuildDir + "/wine/wine_run") {
  // An empty BRONDEL_WINESERVER means no server program was configured, and the session stays
  // unusable with error_ set.
  if (std::string(BRONDEL_WINESERVER).empty()) {
    error_ = "wineserver is not installed";
    return;
  }
  if (!std::filesystem::exists(windowsBuildDir + "/wine/prefix.stamp") || !std::filesystem::exists(wineRun_)) {
    error_ = "the Wine prefix of the Windows build is missing: build " + windowsBuildDir + " first";
    return;
  }
  serverEnvironment_ = {{"WINEPREFIX", windowsBuildDir + "/wine/prefix"}};
  // The server stays for the whole test program, so each program starts without making it anew.
  RunProgram(BRONDEL_WINESERVER, {"-p"}, serverEnvironment_, std::chrono::minutes(1));
}

WineSession::~WineSession() {
  // The server is stopped only when error_ is empty, which is exactly when the constructor reached
  // the point of starting it.
  if (error_.empty()) {
    RunProgram(BRONDEL_WINESERVER, {"-k"}, serverEnvironment_, std::chrono::minutes(1));
  }
}

std::vector<std::string> WineSession::WineArguments(const std::string& program,
                                                    const std::vector<std::string>& arguments) const {
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

std::unique_ptr<ChildProcess> WineSession::Start(const std::string& program, const std::vector<std::string>& arguments,
                                                 const Environment& environment) const {
  return std::make_unique<ChildProcess>(wineRun_, WineArguments(program, arguments), environment);
}

ProgramRun WineSession::Run(const std::string& program, const std::vector<std::string>& arguments,
                            std::chrono::milliseconds timeout, const Environment& environment) const {
  return RunProgram(wineRun_, WineArguments(program, arguments), environment, timeout);
}

// Maps a Linux path onto Wine's Z: drive after making it absolute and removing . and .. parts. For
// example, out/./a.txt under /work becomes Z:\work\out\a.txt.
std::string WindowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + std::filesystem::absolute(linuxPath).lexically_normal().string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace test_common
