// "BronSIL" with the real product browser on a private X display (the test runs under xvfb-run): the designer
// chooses a silencer on the configurator page with the keyboard and presses Export; the command completes and
// the silencer is in the saved drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "test_common/cadhost_session.h"
#include "test_common/paths.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "x_display_tools.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kDeploy = BRONDEL_DEPLOY_DIR;
const std::string kTitle = "Brondel Vexor plugin 2019.6.1";
// The machines are shared and slow: these bound the waits, they are no expectations of speed.
constexpr seconds kWindowTimeout{120};
constexpr seconds kChoiceTimeout{60};
// The configurator page's header.
const std::string kPageHeaderColor = "1F4E79";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The session identifier on the command line of the product browser started from `program`.
std::optional<std::string> BrowserSession(const std::string& program) {
  static const std::regex session("vxsid=([0-9A-Fa-f]{32})");
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string arguments = ReadAll(entry.path().string() + "/cmdline");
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

  test_common::TempFolder root;
  const std::string deploy = root.path() + "/deploy";
  test_common::MakeFolders(deploy);
  for (const char* file : {"Brondel_R23_x64.arx", "Qbase640.dll", "Vivev640.dll", "ProductBrowser_x64.exe", "Please_wait.html"})
    test_common::CopyFile(kDeploy + "/" + file, deploy + "/" + file);
  fs::permissions(deploy + "/ProductBrowser_x64.exe", fs::perms::owner_exec, fs::perm_options::add);
  const std::string saved = root.path() + "/after.xml";

  test_common::ProgramRun run;
  std::thread host([&] {
    run = test_common::CadhostSession({"BronSIL", "1A3", "press 1", "1A3", "QUIT"})
              .Drawing(test_common::SamplePath("office_drawing.xml"))
              .Load(VEXOR_STANDIN_MODULE)
              .Load(deploy + "/Brondel_R23_x64.arx")
              .SaveDrawing(saved)
              .Environment({{"BRONDEL_CONFIGURATOR_URL", server.Base() + "/vexor"},
                            {"XDG_CACHE_HOME", root.path() + "/cache"},
                            {"XDG_DATA_HOME", root.path() + "/data"}})
              .Run(root);
  });

  const std::optional<unsigned long> window = browser_test::FindWindowByTitle(kTitle, kWindowTimeout);
  std::optional<std::string> session = BrowserSession(deploy + "/ProductBrowser_x64.exe");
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
  const std::string drawing = ReadAll(saved);
  const std::string before = ReadAll(std::string(BRONDEL_SOURCE_DIR) + "/samples/office_drawing.xml");
  std::size_t silencersBefore = 0, silencersAfter = 0;
  for (std::size_t at = before.find("EWAPART_SILENCER"); at != std::string::npos; at = before.find("EWAPART_SILENCER", at + 1))
    ++silencersBefore;
  for (std::size_t at = drawing.find("EWAPART_SILENCER"); at != std::string::npos; at = drawing.find("EWAPART_SILENCER", at + 1))
    ++silencersAfter;
  EXPECT_EQ(silencersBefore + 1, silencersAfter) << run.output;
}

}  // namespace
