// The Windows product browser (ProductBrowser_x64.exe of the Windows build) under Wine on a private X display:
// the user's keys and clicks through xdotool, the pages from a loopback server, and what only Windows can
// tell (the dialog's items, the control's windows, the registry) from a probe program run in the same
// prefix. Wine here has no HTML engine: the control is created and navigates (the requests reach the server),
// but it paints no page; the page area stays white.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/dialog_layout.h"
#include "browser_process.h"
#include "test_page_server.h"
#include "test_common/wine_session.h"
#include "x_display_tools.h"

namespace browser {
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
}
}  // namespace browser

namespace browser_test {
namespace {

using namespace std::chrono_literals;
using browser::BrowserDialogLayout;
using browser::DialogBaseUnits;
using browser::PixelRect;
using test_common::WindowsPath;
using test_common::WineSession;

const std::string kProgram = std::string(BRONDEL_WINDOWS_BUILD_DIR) + "/deploy/ProductBrowser_x64.exe";
const std::string kProbe = std::string(BRONDEL_WINDOWS_BUILD_DIR) + "/tests/browser_win_probe.exe";
constexpr char kDefaultTitle[] = "Select product 2019.6.1";

using Inspection = std::map<std::string, std::string>;

// A dialog item as the probe prints it: class, rectangle in client coordinates, visibility.
struct Item {
  std::string className;
  PixelRect rect;
  bool visible = false;
};

std::optional<Item> ParseItem(const Inspection& seen, const std::string& id) {
  const auto found = seen.find("item." + id);
  if (found == seen.end()) return std::nullopt;
  std::istringstream fields(found->second);
  Item item;
  std::string visibility;
  if (!(fields >> item.className >> item.rect.x >> item.rect.y >> item.rect.width >> item.rect.height >> visibility)) {
    return std::nullopt;
  }
  item.visible = visibility == "visible";
  return item;
}

std::pair<int, int> ParsePair(const Inspection& seen, const std::string& key) {
  std::istringstream fields(seen.count(key) ? seen.at(key) : "");
  int a = -1, b = -1;
  fields >> a >> b;
  return {a, b};
}

// A rectangle in screen coordinates as the probe prints it: x y width height.
struct WindowsRect {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowsRect ParseRect(const Inspection& seen, const std::string& key) {
  std::istringstream fields(seen.count(key) ? seen.at(key) : "");
  WindowsRect rect;
  fields >> rect.x >> rect.y >> rect.width >> rect.height;
  return rect;
}

// The base units that map the 435 x 382 template to the dialog's client size, if any do: the dialog manager's
// own (the probe, in another process, cannot ask the dialog for them).
std::optional<DialogBaseUnits> BaseUnitsOfClient(int width, int height) {
  for (int x = 4; x <= 32; ++x) {
    for (int y = 8; y <= 64; ++y) {
      const browser::BrowserDialogTemplate t = browser::MapBrowserDialogTemplate({x, y});
      if (t.clientWidth == width && t.clientHeight == height) return DialogBaseUnits{x, y};
    }
  }
  return std::nullopt;
}

class Win32BrowserGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wine_ = new WineSession(BRONDEL_WINDOWS_BUILD_DIR); }
  static void TearDownTestSuite() {
    delete wine_;
    wine_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(wine_->error().empty()) << wine_->error();
    server_.AddPage("/configurator", "<html><head><title>Configurator</title></head><body>Silencers</body></html>");
  }

  // Starts the program as the plug-in does (through CreateProcess, with exactly this command line).
  void Start(const std::string& commandLine) {
    browser_ = wine_->Start(kProbe, {"run", WindowsPath(kProgram), commandLine});
    ASSERT_TRUE(browser_->started()) << browser_->startError();
  }
  void StartWithTitle(const std::string& title) {
    Start("run /BronSIL \"" + server_.Url("/configurator?vxsid=s1&diameter=315") + "\" \"" + title + "\"");
  }

  // The exit code once the program has ended, -1 when it did not end by itself in time.
  int ExitCode() {
    const test_common::ProgramRun run = browser_->Finish(60s);
    return run.timedOut ? -1 : run.exitCode;
  }

  Inspection Inspect(const std::string& title) {
    const test_common::ProgramRun run = wine_->Run(kProbe, {"inspect", title, "30"}, 60s);
    Inspection seen;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return seen;
  }

  static WineSession* wine_;
  TestPageServer server_;
  std::unique_ptr<test_common::ChildProcess> browser_;
};

WineSession* Win32BrowserGuiTest::wine_ = nullptr;

// The dialog from its resource, the control created and activated in the browser host, the navigation reaching
// the server, the settings of the program's start (document mode, DPI awareness) and its icons.
TEST_F(Win32BrowserGuiTest, DialogHostsTheControlWhichNavigatesToTheConfigurator) {
  const std::string title = "Brondel Vexor plugin 2019.6.1 dialog";
  StartWithTitle(title);
  const std::optional<unsigned long> window = FindWindowByTitle(title, 60s);
  ASSERT_TRUE(window) << "no window titled " << title;
  EXPECT_TRUE(server_.WaitForRequest("/configurator", 30s, {{"vxsid", "s1"}, {"diameter", "315"}}))
      << "requests seen: " << server_.Seen();
  Inspection seen = Inspect(title);
  SaveScreenshot(ArtifactPath("win32_browser_dialog.png"));

  EXPECT_EQ(seen["title"], title);
  EXPECT_EQ(seen["class"], "#32770");  // a dialog of the dialog manager
  const auto [width, height] = ParsePair(seen, "client");
  const std::optional<DialogBaseUnits> base = BaseUnitsOfClient(width, height);
  ASSERT_TRUE(base) << "client " << width << " x " << height << " is not 435 x 382 dialog units";
  const browser::BrowserDialogTemplate t = browser::MapBrowserDialogTemplate(*base);
  const struct {
    const char* id;
    const char* className;
    PixelRect rect;
  } items[] = {{"1", "Button", t.exportButton}, {"2", "Button", t.cancelButton},
               {"1001", "PWebBrowserControl", t.browserArea}};
  for (const auto& expected : items) {
    const std::optional<Item> item = ParseItem(seen, expected.id);
    ASSERT_TRUE(item) << "item " << expected.id;
    EXPECT_EQ(item->className, expected.className) << "item " << expected.id;
    EXPECT_EQ(item->rect, expected.rect) << "item " << expected.id;
    EXPECT_TRUE(item->visible) << "item " << expected.id;
  }
  EXPECT_EQ(seen["item.1.text"], "Export");
  EXPECT_EQ(seen["item.2.text"], "Cancel");
  EXPECT_EQ(seen["default_button"], "1");
  // In-place activation made the control's own window inside the host.
  EXPECT_EQ(seen["host_windows"].rfind("Shell Embedding", 0), 0u) << seen["host_windows"];
  EXPECT_EQ(seen["browser_emulation"], "11001");
  EXPECT_EQ(seen["dpi_awareness"], "2");  // per monitor, from the manifest

  const std::optional<std::string> icons = RunTool({"xprop", "-id", std::to_string(*window), "_NET_WM_ICON"});
  ASSERT_TRUE(icons);
  EXPECT_NE(icons->find("Icon (16 x 16)"), std::string::npos);
  EXPECT_NE(icons->find("Icon (32 x 32)"), std::string::npos);

  ASSERT_TRUE(PressKey(*window, "Escape"));
  EXPECT_EQ(ExitCode(), 0);
}

// Enter answers the default button, Export; Escape is Cancel; the close box ends as Cancel does.
TEST_F(Win32BrowserGuiTest, KeysAndTheCloseBoxEndTheDialog) {
  const struct {
    const char* name;
    const char* key;  // an X key name, or nullptr for the close box
    int exitCode;
  } cases[] = {{"enter", "Return", 1}, {"escape", "Escape", 0}, {"close box", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = std::string("Brondel keys ") + c.name;
    StartWithTitle(title);
    const std::optional<unsigned long> window = FindWindowByTitle(title, 60s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(server_.WaitForRequest("/configurator", 30s)) << server_.Seen();
    if (c.key != nullptr) {
      ASSERT_TRUE(PressKey(*window, c.key));
    } else {
      ASSERT_TRUE(SendCloseBox(*window));
    }
    EXPECT_EQ(ExitCode(), c.exitCode);
  }
}

// Tab and Shift+Tab go round Export, Cancel and the browser host, whose focus goes on into the page; Enter
// presses the focused button. Wine has no HTML engine: the page holds nothing to focus and Tab passes straight
// through it. The focus starts on Export (the dialog manager's first tab stop).
TEST_F(Win32BrowserGuiTest, TabGoesRoundTheButtonsAndThePage) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> steps;  // an X key name, then the focused item's id
    const char* lastKey;
    int exitCode;
  } cases[] = {
      {"round both ways, Enter on Export",
       {{"Tab", "2"}, {"Tab", "1001"}, {"Tab", "1"}, {"shift+Tab", "1001"}, {"shift+Tab", "2"}, {"shift+Tab", "1"}},
       "Return",
       1},
      {"Enter on Cancel", {{"Tab", "2"}}, "Return", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = std::string("Brondel tab ") + std::to_string(&c - cases);
    StartWithTitle(title);
    const std::optional<unsigned long> window = FindWindowByTitle(title, 60s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(server_.WaitForRequest("/configurator", 30s)) << server_.Seen();
    EXPECT_EQ(Inspect(title)["focus"], "1");
    for (const auto& [key, focused] : c.steps) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(PressKey(*window, key));
      Inspection seen;
      for (int tries = 0; tries < 30 && seen["focus"] != focused; ++tries) seen = Inspect(title);
      ASSERT_EQ(seen["focus"], focused) << "focused window class " << seen["focus_class"];
    }
    ASSERT_TRUE(PressKey(*window, c.lastKey));
    EXPECT_EQ(ExitCode(), c.exitCode);
  }
}

// After the dialog is resized to a client area of 500 x 300 pixels the parts are where the layout puts them,
// and a click on Export or Cancel ends the dialog with 1 or 0.
TEST_F(Win32BrowserGuiTest, ButtonsAfterAResize) {
  const struct {
    const char* name;
    const char* itemId;
    int exitCode;
  } cases[] = {{"export", "1", 1}, {"cancel", "2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = std::string("Brondel resized ") + c.name;
    StartWithTitle(title);
    const std::optional<unsigned long> window = FindWindowByTitle(title, 60s);
    ASSERT_TRUE(window);
    const Inspection before = Inspect(title);
    const auto [clientWidth, clientHeight] = ParsePair(before, "client");
    const std::optional<DialogBaseUnits> base = BaseUnitsOfClient(clientWidth, clientHeight);
    ASSERT_TRUE(base);
    // The user drags the sizing border's bottom-right corner (Wine draws the frame) until the client area is
    // 500 x 300.
    const std::optional<WindowGeometry> xWindow = GetWindowGeometry(*window);
    ASSERT_TRUE(xWindow);
    const WindowsRect frame = ParseRect(before, "window_screen");
    const int cornerX = frame.x + frame.width - 1 - xWindow->x, cornerY = frame.y + frame.height - 1 - xWindow->y;
    ASSERT_TRUE(DragWithMouse(*window, cornerX, cornerY, cornerX + 500 - clientWidth, cornerY + 300 - clientHeight));

    Inspection after;
    for (int tries = 0; tries < 50 && ParsePair(after, "client") != std::make_pair(500, 300); ++tries) {
      std::this_thread::sleep_for(100ms);
      after = Inspect(title);
    }
    ASSERT_EQ(ParsePair(after, "client"), std::make_pair(500, 300));
    SaveScreenshot(ArtifactPath(std::string("win32_browser_resized_") + c.name + ".png"));
    const BrowserDialogLayout layout = browser::LayoutBrowserDialog(500, 300, *base);
    EXPECT_EQ(ParseItem(after, "1").value_or(Item{}).rect, layout.exportButton);
    EXPECT_EQ(ParseItem(after, "2").value_or(Item{}).rect, layout.cancelButton);
    EXPECT_EQ(ParseItem(after, "1001").value_or(Item{}).rect, layout.browserArea);
    // The buttons sit on the bottom edge's template distance, and Cancel inside the window.
    EXPECT_EQ(layout.exportButton.y, 271);
    EXPECT_LE(layout.cancelButton.x + layout.cancelButton.width, 500 - layout.exportButton.x + 1);

    const std::optional<Item> button = ParseItem(after, c.itemId);
    ASSERT_TRUE(button);
    // Client coordinates to the X window's: Wine's screen is the X screen.
    const auto [clientX, clientY] = ParsePair(after, "client_screen");
    const std::optional<WindowGeometry> resized = GetWindowGeometry(*window);
    ASSERT_TRUE(resized);
    ASSERT_TRUE(ClickAt(*window, clientX - resized->x + button->rect.x + button->rect.width / 2,
                        clientY - resized->y + button->rect.y + button->rect.height / 2));
    EXPECT_EQ(ExitCode(), c.exitCode);
  }
}

// The title is read as UTF-8 from the narrow command line, which Windows hands the program as wide text;
// without a title the program's own version names the window; without any argument the page address is
// empty, and the program still shows its dialog.
TEST_F(Win32BrowserGuiTest, Titles) {
  const std::string utf8Title = "Schalld\xC3\xA4mpfer \xE2\x80\x93 Brondel Vexor plugin 2019.6.1";
  const struct {
    std::string commandLine;
    std::string title;
  } cases[] = {
      {"run /BronSIL \"" + server_.Url("/configurator") + "\" \"" + utf8Title + "\"", utf8Title},
      {"run /BronSIL \"" + server_.Url("/configurator") + "\"", kDefaultTitle},
      {"run", kDefaultTitle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Start(c.commandLine);
    ASSERT_EQ(Inspect(c.title)["title"], c.title);
    const std::optional<unsigned long> window = FindWindowByTitle(c.title, 30s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(PressKey(*window, "Escape"));
    EXPECT_EQ(ExitCode(), 0);
    // The next case's window has the same title: wait until the X server has let this one go.
    for (int tries = 0; tries < 50 && FindWindowByTitle(c.title, 0s); ++tries) std::this_thread::sleep_for(100ms);
  }
}

}  // namespace
}  // namespace browser_test
