// The whole command on the Windows build under Wine with the real product browser the plug-in starts:
// cadhost.exe, the Vexor stand-in, Brondel_R23_x64.arx and ProductBrowser_x64.exe. Wine shows no HTML, so the
// page stays blank: the designer's choice reaches the configurator through its control route for the browser's
// session, read from the browser's command line (Wine shows a program's Windows command line as its process's),
// and Enter presses the browser's own Export button, where the dialog's focus starts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "test_common/command_run.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"
#include "x_display_tools.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test_common::Count;
using test_common::Has;

// The command line of the process the plug-in started as the product browser ("run /BronSIL <address>
// <title>"), once there is one; its arguments joined by blanks.
std::optional<std::string> BrowserCommandLine(std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (line.rfind(std::string("run\0/BronSIL\0", 13), 0) != 0) continue;
      for (char& c : line)
        if (c == '\0') c = ' ';
      return line;
    }
    std::this_thread::sleep_for(200ms);
  }
  return std::nullopt;
}

TEST(ProductBrowserUnderWine, ChosenOnTheConfiguratorThenExportedByItsOwnButton) {
  const test_common::CommandHost& host = test_common::BuiltHost();
  ASSERT_EQ("", host.error());
  test_common::ConfiguratorProcess server;
  ASSERT_GT(server.port(), 0) << server.error();
  // The deployment with the real product browser.
  const test_common::CommandDeployment d(host);
  d.Browser(host.DeployDir() + "/ProductBrowser_x64.exe");

  // The designer: the session from the browser's command line, the choice, Enter on Export.
  std::string designer;
  std::thread designing([&] {
    const std::optional<std::string> line = BrowserCommandLine(180s);
    if (!line) {
      designer = "the product browser did not start";
      return;
    }
    std::smatch session;
    if (!std::regex_search(*line, session, std::regex("vxsid=([0-9A-F]{32})"))) {
      designer = "no session on the browser's command line: " + *line;
      return;
    }
    const test_common::HttpResult chosen =
        test_common::ConfiguratorControl(server, "choose", "vxsid=" + session[1].str() + "&id=BSR-250-600");
    if (chosen.status != 200) {
      designer = "the configurator refused the choice: " + chosen.body;
      return;
    }
    const std::optional<unsigned long> window = browser_test::FindWindowByTitle("Brondel Vexor plugin 2019.6.1", 120s);
    if (!window) {
      designer = "no browser window";
      return;
    }
    if (!browser_test::PressKey(*window, "Return")) designer = "Enter did not reach the browser";
  });
  const test_common::ProgramRun run =
      d.Session({"BronSIL", "1A3", "press 1", "1A3", "arx", "?", "QUIT"})
          .Environment("BRONDEL_CONFIGURATOR_URL", server.Base() + "/vexor")
          .TimeOut(300s)
          .Run(d.root);
  designing.join();
  EXPECT_EQ("", designer) << run.output;
  EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
  EXPECT_TRUE(Has(run.output, "of product BSR-250-600 (user code BRON3, dSilencerType) inserted at")) << run.output;
  const std::string drawing = test_common::ReadFile(d.drawing);
  const std::string before = test_common::ReadFile(test_common::SamplePath("office_drawing.xml"));
  EXPECT_EQ(Count(before, "EWAPART_SILENCER") + 1, Count(drawing, "EWAPART_SILENCER")) << run.output;
  EXPECT_TRUE(Has(drawing, "<Usercode>BRON3</Usercode>"));
  EXPECT_TRUE(Has(run.output, "Brondel_R23_x64.arx - unlocked")) << run.output;
}

}  // namespace
