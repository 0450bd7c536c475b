// The product browser program as the user meets it: a real window on a private X display (the test runs under
// xvfb-run), keys and clicks through xdotool, pages from a loopback server whose scripts call back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser_process.h"
#include "test_page_server.h"
#include "x_display_tools.h"

namespace browser_test {
namespace {

using std::chrono::seconds;

// The machines are shared and slow; these bound the waits, they are no expectations of speed.
constexpr seconds kPageTimeout{120};
constexpr seconds kExitTimeout{60};
// Background of the test pages and of the test's waiting page.
const std::string kPageColor = "DFE9F7";
const std::string kWaitingPageColor = "F4E9C8";

std::string CommandLine(const std::string& url, const std::string& title) {
  return "run /BronSIL \"" + url + "\" \"" + title + "\"";
}

// The program keeps its standard error (GTK's and the engine's messages) for a domain nobody logs under: a
// failed start then says why in the test's output.
const std::map<std::string, std::string> kShowDiagnostics = {{"G_MESSAGES_DEBUG", "brondel-browser-test"}};

// The page's call back, while the program runs: a program that ended before its page ran is reported at once,
// with its exit code, instead of after the whole page time-out.
bool WaitForPageWhileRunning(TestPageServer& server, BrowserProcess& browser) {
  const auto deadline = std::chrono::steady_clock::now() + kPageTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (server.WaitForRequest("/ran", seconds(1))) return true;
    if (!browser.Running()) {
      ADD_FAILURE() << "the program ended before its page ran, exit code "
                    << browser.WaitForExit(seconds(0)).value_or(-1);
      return false;
    }
  }
  return false;
}

class BrowserGuiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run"; }

  // Starts the program on a page of server (one server per program run) and waits for the page's script to
  // call back and for the window. The title is unique to the test.
  static std::unique_ptr<BrowserProcess> StartOnPage(TestPageServer& server, const std::string& path,
                                                     const std::string& title, unsigned long* window) {
    auto process = std::make_unique<BrowserProcess>(CommandLine(server.Url(path), title), kShowDiagnostics);
    EXPECT_TRUE(process->started());
    EXPECT_TRUE(WaitForPageWhileRunning(server, *process)) << server.Seen();
    const std::optional<unsigned long> found =
        process->Running() ? FindWindowByTitle(title, kPageTimeout) : std::nullopt;
    EXPECT_TRUE(found.has_value()) << "no window titled " << title;
    *window = found.value_or(0);
    return process;
  }
};

TEST_F(BrowserGuiTest, KeysEndTheDialog) {
  // The page takes every key first and tells the server about Enter and about losing the keyboard focus; the
  // focus starts in the page.
  const std::string page = TestPageServer::ReportingPage("Keys", "") +
                           "<script>addEventListener('keydown', function (e) {"
                           " if (e.key === 'Enter') fetch('/step?key=Enter'); });"
                           "addEventListener('blur', function () { fetch('/step?focus=out'); });</script>";
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int exitCode;
  };
  const Case cases[] = {
      {"Escape", {"Escape"}, 0},
      // Enter in the page stays in the page; Escape then cancels, and Export would have given 1.
      {"EnterInPage", {"Return", "Escape"}, 0},
      // Tab leaves a page with nothing to focus for the Export button; Enter presses it.
      {"TabThenEnter", {"Tab", "Return"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPageServer server;
    server.AddPage("/page", page);
    unsigned long window = 0;
    auto browser = StartOnPage(server, "/page", std::string("Keys ") + c.name, &window);
    ASSERT_NE(window, 0u);
    for (const std::string& key : c.keys) {
      ASSERT_TRUE(PressKey(window, key));
      if (key == "Return" && c.exitCode == 0) {
        EXPECT_TRUE(server.WaitForRequest("/step", kPageTimeout, {{"key", "Enter"}})) << server.Seen();
      }
      if (key == "Tab") {
        EXPECT_TRUE(server.WaitForRequest("/step", kPageTimeout, {{"focus", "out"}})) << server.Seen();
      }
    }
    EXPECT_EQ(browser->WaitForExit(kExitTimeout), c.exitCode);
  }
}

TEST_F(BrowserGuiTest, CloseBoxCancels) {
  TestPageServer server;
  server.AddPage("/page", TestPageServer::ReportingPage("Close box"));
  unsigned long window = 0;
  auto browser = StartOnPage(server, "/page", "Close box", &window);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(SendCloseBox(window));
  EXPECT_EQ(browser->WaitForExit(kExitTimeout), 0);
}

// After a size change to a client area of 500 x 300 the page is 488 x 254, Export sits at (6, 271) and Cancel
// at (401, 271), both 93 x 23: a click in the middle of each ends the dialog with its code.
TEST_F(BrowserGuiTest, ResizedDialogKeepsButtonsUnderThePage) {
  struct Case {
    const char* name;
    int x, y;
    int exitCode;
  };
  const Case cases[] = {{"Export", 6 + 46, 271 + 11, 1}, {"Cancel", 401 + 46, 271 + 11, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPageServer server;
    server.AddPage("/page", TestPageServer::ReportingPage("Resized"));
    unsigned long window = 0;
    auto browser = StartOnPage(server, "/page", std::string("Resized ") + c.name, &window);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ResizeWindow(window, 500, 300));
    EXPECT_TRUE(server.WaitForRequest("/resized", kPageTimeout, {{"width", "488"}, {"height", "254"}}))
        << server.Seen();
    // The page's own colour inside the browser area, just above its bottom-right corner.
    const std::optional<WindowGeometry> geometry = GetWindowGeometry(window);
    ASSERT_TRUE(geometry.has_value());
    const std::string shot = ArtifactPath(std::string("browser_resized_") + c.name + ".png");
    EXPECT_TRUE(WaitForColorAt(geometry->x + 6 + 487 - 3, geometry->y + 8 + 253 - 3, kPageColor, shot, kPageTimeout))
        << "see " << shot;
    ASSERT_TRUE(ClickAt(window, c.x, c.y));
    EXPECT_EQ(browser->WaitForExit(kExitTimeout), c.exitCode);
  }
}

// The page asks for "app:" addresses: the browser shows a blank page instead, and the dialog goes on.
TEST_F(BrowserGuiTest, AppAddressShowsBlankPage) {
  TestPageServer server;
  server.AddPage("/page", TestPageServer::ReportingPage("App address", "location.href = 'APP:  42x';"));
  unsigned long window = 0;
  auto browser = StartOnPage(server, "/page", "App address", &window);
  ASSERT_NE(window, 0u);
  const std::optional<WindowGeometry> geometry = GetWindowGeometry(window);
  ASSERT_TRUE(geometry.has_value());
  // The page's own background is blue; wait (bounded) until the browser area has turned white.
  const std::string shot = ArtifactPath("browser_app_address.png");
  bool white = false;
  for (int attempt = 0; attempt < 60 && !white; ++attempt) {
    ASSERT_TRUE(SaveScreenshot(shot));
    white = AreaIsWhite(shot, geometry->x + 6, geometry->y + 8, geometry->width - 12, geometry->height - 46)
                .value_or(false);
    if (!white) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(white) << "see " << shot;
  EXPECT_TRUE(browser->Running());
  ASSERT_TRUE(PressKey(window, "Escape"));
  EXPECT_EQ(browser->WaitForExit(kExitTimeout), 0);
}

// The waiting page beside the program shows until the configurator page arrives. A copy of the program in a
// folder of its own has a waiting page of the test's colour that calls back once shown; the configurator page
// comes late, and the waiting page must be on screen meanwhile (the program used to start the next load as soon
// as the waiting page had loaded, and in about one run in three the area then stayed white until the
// configurator page came).
TEST_F(BrowserGuiTest, WaitingPageShowsFirst) {
  TestPageServer server;
  const std::filesystem::path folder = std::filesystem::path(BRONDEL_BINARY_DIR) / "browser_test_deploy";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ProductBrowserPath(), folder / "ProductBrowser_x64.exe",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "Please_wait.html")
      << "<!DOCTYPE html><html><body style=\"background:#f4e9c8\"><h1>Test waiting page</h1>"
      << "<img src=\"" << server.Url("/step?page=waiting") << "\"></body></html>";
  server.AddPage("/slow", TestPageServer::ReportingPage("Slow page"), std::chrono::milliseconds(8000));

  const std::string title = "Waiting page";
  BrowserProcess browser(CommandLine(server.Url("/slow"), title), {}, (folder / "ProductBrowser_x64.exe").string());
  ASSERT_TRUE(browser.started());
  EXPECT_TRUE(server.WaitForRequest("/step", kPageTimeout, {{"page", "waiting"}})) << server.Seen();
  const std::optional<unsigned long> window = FindWindowByTitle(title, kPageTimeout);
  ASSERT_TRUE(window.has_value());
  const std::optional<WindowGeometry> geometry = GetWindowGeometry(*window);
  ASSERT_TRUE(geometry.has_value());
  const int probeX = geometry->x + geometry->width - 12, probeY = geometry->y + geometry->height - 46;
  const std::string waitingShot = ArtifactPath("browser_waiting_page.png");
  EXPECT_TRUE(WaitForColorAt(probeX, probeY, kWaitingPageColor, waitingShot, kPageTimeout)) << "see " << waitingShot;
  EXPECT_EQ(server.RequestCount("/ran"), 0) << "the configurator page came before the waiting page was seen";
  EXPECT_TRUE(server.WaitForRequest("/ran", kPageTimeout)) << server.Seen();
  const std::string pageShot = ArtifactPath("browser_page.png");
  EXPECT_TRUE(WaitForColorAt(probeX, probeY, kPageColor, pageShot, kPageTimeout)) << "see " << pageShot;
  ASSERT_TRUE(PressKey(*window, "Escape"));
  EXPECT_EQ(browser.WaitForExit(kExitTimeout), 0);
}

// Without a "/" the command line gives no URL and no title: the window has the default title with the program's
// version, shows the waiting page and then goes to the empty address (a blank page); the dialog goes on.
TEST_F(BrowserGuiTest, NoArgumentsGiveTheDefaultTitle) {
  BrowserProcess browser("run");
  ASSERT_TRUE(browser.started());
  const std::optional<unsigned long> window = FindWindowByTitle("Select product 2019\\.6\\.1", kPageTimeout);
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(browser.Running());
  ASSERT_TRUE(PressKey(*window, "Escape"));
  EXPECT_EQ(browser.WaitForExit(kExitTimeout), 0);
}

// A program folder without the waiting page still gets to the configurator page.
TEST_F(BrowserGuiTest, MissingWaitingPageStillShowsThePage) {
  TestPageServer server;
  server.AddPage("/page", TestPageServer::ReportingPage("No waiting page"));
  const std::filesystem::path folder = std::filesystem::path(BRONDEL_BINARY_DIR) / "browser_test_bare";
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder / "Please_wait.html");
  std::filesystem::copy_file(ProductBrowserPath(), folder / "ProductBrowser_x64.exe",
                             std::filesystem::copy_options::overwrite_existing);
  BrowserProcess browser(CommandLine(server.Url("/page"), "No waiting page"), {},
                         (folder / "ProductBrowser_x64.exe").string());
  ASSERT_TRUE(browser.started());
  EXPECT_TRUE(server.WaitForRequest("/ran", kPageTimeout)) << server.Seen();
  const std::optional<unsigned long> window = FindWindowByTitle("No waiting page", kPageTimeout);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(PressKey(*window, "Escape"));
  EXPECT_EQ(browser.WaitForExit(kExitTimeout), 0);
}

// The plug-in reads any code but 0 as Export. GTK ends a program that loses its display with 1, and a crash
// ends it with a signal; both must read as cancelled.
TEST_F(BrowserGuiTest, AbnormalEndsReadAsCancelled) {
  {
    SCOPED_TRACE("display lost");
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty());
    TestPageServer server;
    server.AddPage("/page", TestPageServer::ReportingPage("Display lost"));
    BrowserProcess browser(CommandLine(server.Url("/page"), "Display lost"), {{"DISPLAY", x.display()}});
    ASSERT_TRUE(browser.started());
    ASSERT_TRUE(server.WaitForRequest("/ran", kPageTimeout)) << server.Seen();
    x.Kill();
    EXPECT_EQ(browser.WaitForExit(kExitTimeout), 0);
  }
  // Ends from outside, with the display still there.
  struct Case {
    const char* name;
    std::function<bool(BrowserProcess&, unsigned long window)> end;
  };
  const Case cases[] = {
      {"window process crashed",
       [](BrowserProcess& browser, unsigned long) {
         const std::vector<pid_t> children = ChildProcesses(browser.pid());
         return children.size() == 1 && kill(children[0], SIGSEGV) == 0;  // the process with the window
       }},
      {"window destroyed", [](BrowserProcess&, unsigned long window) {
         return RunTool({"xdotool", "windowclose", std::to_string(window)}).has_value();
       }},
      {"told to end", [](BrowserProcess& browser, unsigned long) { return kill(browser.pid(), SIGTERM) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPageServer server;
    server.AddPage("/page", TestPageServer::ReportingPage("Ended from outside"));
    unsigned long window = 0;
    auto browser = StartOnPage(server, "/page", std::string("Ended ") + std::to_string(&c - cases), &window);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(c.end(*browser, window));
    EXPECT_EQ(browser->WaitForExit(kExitTimeout), 0);
  }
}

// Without a display the dialog cannot be made: the program ends at once, as cancelled.
TEST(BrowserWithoutDisplayTest, EndsAsCancelled) {
  BrowserProcess browser(CommandLine("http://127.0.0.1:9/", "No display"), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  ASSERT_TRUE(browser.started());
  EXPECT_EQ(browser.WaitForExit(kExitTimeout), 0);
}

}  // namespace
}  // namespace browser_test
