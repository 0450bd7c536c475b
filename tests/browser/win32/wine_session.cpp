#include "wine_session.h"

#include <filesystem>
#include <memory>

namespace browser_test {
namespace {

std::string PrefixFolder() { return std::string(BRONDEL_BINARY_DIR) + "/tests/win32_browser_wine"; }

// No Mono, no HTML engine download and no menu entries while the prefix is made; no menu entries afterwards.
constexpr char kSetupOverrides[] = "mscoree,mshtml=;winemenubuilder.exe=d";
constexpr char kRunOverrides[] = "mscoree=;winemenubuilder.exe=d";

}  // namespace

WineSession::WineSession() {
  const std::string prefix = PrefixFolder();
  environment_ = {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", kSetupOverrides}};
  if (!std::filesystem::exists(prefix + "/system.reg")) {
    const test_common::ProgramRun boot =
        test_common::RunProgram(BRONDEL_WINE, {"wineboot", "--init"}, environment_, std::chrono::minutes(5));
    if (boot.exitCode != 0) error_ = "wineboot failed: " + boot.errors;
    // A program that crashes ends without a dialog waiting for someone to close it.
    const test_common::ProgramRun noCrashDialog = test_common::RunProgram(
        BRONDEL_WINE,
        {"reg", "add", "HKCU\\Software\\Wine\\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"},
        environment_, std::chrono::minutes(1));
    if (error_.empty() && noCrashDialog.exitCode != 0) error_ = "reg add failed: " + noCrashDialog.errors;
  }
  environment_["WINEDLLOVERRIDES"] = kRunOverrides;
  if (error_.empty()) {
    // The server stays for the whole test program, so each program starts without making it anew.
    test_common::RunProgram(BRONDEL_WINESERVER, {"-p"}, environment_, std::chrono::minutes(1));
  }
}

WineSession::~WineSession() {
  test_common::RunProgram(BRONDEL_WINESERVER, {"-k"}, environment_, std::chrono::minutes(1));
}

std::unique_ptr<test_common::ChildProcess> WineSession::Start(const std::string& program,
                                                              const std::vector<std::string>& arguments) const {
  std::vector<std::string> wineArguments = {program};
  wineArguments.insert(wineArguments.end(), arguments.begin(), arguments.end());
  return std::make_unique<test_common::ChildProcess>(BRONDEL_WINE, wineArguments, environment_);
}

test_common::ProgramRun WineSession::Run(const std::string& program, const std::vector<std::string>& arguments,
                                         std::chrono::milliseconds timeout) const {
  std::vector<std::string> wineArguments = {program};
  wineArguments.insert(wineArguments.end(), arguments.begin(), arguments.end());
  return test_common::RunProgram(BRONDEL_WINE, wineArguments, environment_, timeout);
}

std::string WindowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + std::filesystem::absolute(linuxPath).lexically_normal().string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace browser_test
