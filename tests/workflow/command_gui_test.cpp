// "BronSIL" with the real product browser on a private X display (the test runs under xvfb-run): the designer
// chooses a silencer on the configurator page with the keyboard and presses Export; the command completes and
// the silencer is in the saved drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "test_common/command_run.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"
#include "x_display_tools.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using test_common::Count;
using test_common::ReadFile;

const std::string kTitle = "Brondel Vexor plugin 2019.6.1";
// The machines are shared and slow: these bound the waits, they are no expectations of speed.
constexpr seconds kWindowTimeout{120};
constexpr seconds kChoiceTimeout{60};
// The configurator page's header.
const std::string kPageHeaderColor = "1F4E79";

// The session identifier on the command line of the product browser started from `program`.
std::optional<std::string> BrowserSession(const std::string& program) {
  static const std::regex session("vxsid=([0-9A-Fa-f]{32})");
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string arguments = ReadFile(entry.path().string() + "/cmdline");
    if (arguments.rfind(program + '\0', 0) != 0) continue;
    std::smatch found;
    if (std::regex_search(arguments, found, session)) return found[1].str();
  }
  return std::nullopt;
}

bool ConfiguratorHoldsAChoice(const std::string& base, const std::string& session) {
  return test_common::HttpGet(base + "/vexor/export/" + session + ".xml").body.find("<device>") != std::string::npos;
}

TEST(CommandWithTheProductBrowser, ChooseOnThePageAndExport) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  test_common::ConfiguratorProcess server;
  ASSERT_GT(server.port(), 0) << server.error();

  // The deployment with the real product browser.
  const test_common::CommandDeployment d(test_common::BuiltHost());
  d.Browser(test_common::BuiltHost().DeployDir() + "/ProductBrowser_x64.exe");

  test_common::ProgramRun run;
  std::thread host([&] {
    run = d.Session({"BronSIL", "1A3", "press 1", "1A3", "QUIT"})
              .Environment({{"BRONDEL_CONFIGURATOR_URL", server.Base() + "/vexor"},
                            {"XDG_CACHE_HOME", d.root.path() + "/cache"},
                            {"XDG_DATA_HOME", d.root.path() + "/data"}})
              .Run(d.root);
  });

  const std::optional<unsigned long> window = browser_test::FindWindowByTitle(kTitle, kWindowTimeout);
  std::optional<std::string> session = BrowserSession(d.deploy + "/ProductBrowser_x64.exe");
  bool chosen = false;
  if (window && session) {
    // Once the configurator page is on screen (its header's colour at the top right of the browser area), Tab
    // takes the focus from the page to its first control, the first row's Choose button, and Space presses it.
    const std::optional<browser_test::WindowGeometry> shown = browser_test::GetWindowGeometry(*window);
    if (shown && browser_test::WaitForColorAt(shown->x + shown->width - 40, shown->y + 12, kPageHeaderColor,
                                              browser_test::ArtifactPath("command_gui_page.png"), kWindowTimeout)) {
      browser_test::PressKey(*window, "Tab");
      browser_test::PressKey(*window, "space");
      const auto deadline = std::chrono::steady_clock::now() + kChoiceTimeout;
      while (!chosen && std::chrono::steady_clock::now() < deadline) {
        chosen = ConfiguratorHoldsAChoice(server.Base(), *session);
        if (!chosen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    browser_test::SaveScreenshot(browser_test::ArtifactPath("command_gui_chosen.png"));
    const std::optional<browser_test::WindowGeometry> geometry = browser_test::GetWindowGeometry(*window);
    if (geometry) browser_test::ClickAt(*window, 6 + 46, geometry->height - 29 + 11);  // Export
  }
  host.join();
  ASSERT_TRUE(window.has_value()) << "no product browser window\n" << run.output;
  ASSERT_TRUE(session.has_value()) << "no product browser process";
  EXPECT_TRUE(chosen) << "the configurator got no choice from the page";
  EXPECT_EQ(0, run.exitCode) << run.errors;
  EXPECT_NE(std::string::npos, run.output.find("of product BSR-250-600 (user code BRON3, dSilencerType) inserted"))
      << run.output;
  const std::string drawing = ReadFile(d.drawing);
  const std::string before = ReadFile(test_common::SamplePath("office_drawing.xml"));
  EXPECT_EQ(Count(before, "EWAPART_SILENCER") + 1, Count(drawing, "EWAPART_SILENCER")) << run.output;
}

}  // namespace
