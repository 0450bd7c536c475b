/*
 * Runs Windows programs under Wine for the browser tests. The constructor checks that the Windows
 * build left a prefix stamp and its wine_run launcher, then starts a persistent wine server
 * (wineserver -p) with WINEPREFIX set to that prefix. The destructor kills that server (wineserver
 * -k) only when the check passed. Start and Run both hand wine_run the program path followed by
 * its arguments: Start leaves the child running, Run waits for it up to a timeout. WindowsPath
 * maps a Linux path onto Wine's Z: drive.
 */
#include "wine_session.h"

#include <filesystem>

namespace browser_test {

WineSession::WineSession(const std::string& windowsBuildDir) : wineRun_(windowsBuildDir + "/wine/wine_run") {
  // Both the stamp and the launcher must exist; otherwise error_ is set and no server is started,
  // which also keeps the destructor from calling wineserver.
  if (!std::filesystem::exists(windowsBuildDir + "/wine/prefix.stamp") || !std::filesystem::exists(wineRun_)) {
    error_ = "the Wine prefix of the Windows build is missing: build " + windowsBuildDir + " first";
    return;
  }
  serverEnvironment_ = {{"WINEPREFIX", windowsBuildDir + "/wine/prefix"}};
  // The server stays for the whole test program, so each program starts without making it anew.
  test_common::RunProgram(BRONDEL_WINESERVER, {"-p"}, serverEnvironment_, std::chrono::minutes(1));
}

WineSession::~WineSession() {
  if (error_.empty()) {
    test_common::RunProgram(BRONDEL_WINESERVER, {"-k"}, serverEnvironment_, std::chrono::minutes(1));
  }
}

std::vector<std::string> WineSession::WineArguments(const std::string& program,
                                                    const std::vector<std::string>& arguments) const {
  // wine_run gets the Windows program as its first argument, then the program's own arguments in
  // order.
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

std::unique_ptr<test_common::ChildProcess> WineSession::Start(const std::string& program,
                                                              const std::vector<std::string>& arguments) const {
  return std::make_unique<test_common::ChildProcess>(wineRun_, WineArguments(program, arguments));
}

test_common::ProgramRun WineSession::Run(const std::string& program, const std::vector<std::string>& arguments,
                                         std::chrono::milliseconds timeout) const {
  return test_common::RunProgram(wineRun_, WineArguments(program, arguments), {}, timeout);
}

// The path is made absolute from the current directory and normalised before the slashes are
// turned, so "/tmp/a/../b.txt" becomes "Z:\tmp\b.txt".
std::string WindowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + std::filesystem::absolute(linuxPath).lexically_normal().string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace browser_test
