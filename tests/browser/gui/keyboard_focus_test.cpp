// The dialog by keyboard alone: Tab and Shift+Tab go round the page's own controls, Export and Cancel; Space
// and Enter press the focused control, in the page or under it. The page reports, in order, which of its
// buttons took the focus, which was pressed and when the focus left the page, so each key's effect is known
// before the next key is sent (the engine moves the focus out of the page after the key has left xdotool).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

// Two buttons; every report carries its number in the page's sequence. A button that keeps the focus while
// the window's focus comes and goes is reported once. The page calls back once it listens.
constexpr char kRingPage[] = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>ring</title></head>
<body style="background:#dfe9f7"><h1>Keyboard</h1><button id="first">First</button> <button id="second">Second</button>
<script>
var reported = 0, focused = null;
function report(what, id) { fetch('/step?n=' + (++reported) + '&' + what + '=' + id); }
document.querySelectorAll('button').forEach(function (button) {
  button.addEventListener('focus', function () {
    if (focused !== button.id) report('focus', button.id);
    focused = button.id;
  });
  button.addEventListener('click', function () { report('click', button.id); });
});
addEventListener('blur', function () {
  if (focused !== null) report('left', 'page');
  focused = null;
});
fetch('/ran');
</script></body></html>
)HTML";

struct Step {
  const char* key;  // an X key name for xdotool
  // The page's report the key leads to ("focus=first", "click=second", "left=page"), or nullptr when the key
  // stays outside the page (between Export and Cancel).
  const char* report;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  int exitCode;
};

TEST(KeyboardFocusTest, TabRingAndPressingKeys) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  const Case cases[] = {
      // Into the page at its first control, out after its last to Export, Cancel, and the page's first again.
      {"forward round the ring",
       {{"Tab", "focus=first"},
        {"Tab", "focus=second"},
        {"Tab", "left=page"},
        {"Tab", nullptr},
        {"Tab", "focus=first"},
        {"space", "click=first"},
        {"Tab", "focus=second"},
        {"Return", "click=second"},
        {"Escape", nullptr}},
       0},
      // Into the page at its last control, out before its first to Cancel, Export, and the page's last again.
      {"backward round the ring",
       {{"shift+Tab", "focus=second"},
        {"shift+Tab", "focus=first"},
        {"shift+Tab", "left=page"},
        {"shift+Tab", nullptr},
        {"shift+Tab", "focus=second"},
        {"Return", "click=second"},
        {"Escape", nullptr}},
       0},
      {"Enter on Export", {{"Tab", "focus=first"}, {"Tab", "focus=second"}, {"Tab", "left=page"}, {"Return", nullptr}}, 1},
      {"Enter on Cancel",
       {{"Tab", "focus=first"}, {"Tab", "focus=second"}, {"Tab", "left=page"}, {"Tab", nullptr}, {"Return", nullptr}},
       0},
      {"Space on Export, reached backward",
       {{"shift+Tab", "focus=second"},
        {"shift+Tab", "focus=first"},
        {"shift+Tab", "left=page"},
        {"shift+Tab", nullptr},
        {"space", nullptr}},
       1},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPageServer server;
    server.AddPage("/page", kRingPage);
    const std::string title = "Keyboard " + std::to_string(++run);
    BrowserProcess browser("run /BronSIL \"" + server.Url("/page") + "\" \"" + title + "\"");
    ASSERT_TRUE(browser.started());
    ASSERT_TRUE(server.WaitForRequest("/ran", kPageTimeout)) << server.Seen();
    const std::optional<unsigned long> window = FindWindowByTitle(title, kPageTimeout);
    ASSERT_TRUE(window.has_value());
    int reports = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.key);
      ASSERT_TRUE(PressKey(*window, step.key));
      if (step.report == nullptr) continue;
      const std::string report = step.report;
      const std::size_t equals = report.find('=');
      ASSERT_TRUE(server.WaitForRequest(
          "/step", kPageTimeout,
          {{"n", std::to_string(++reports)}, {report.substr(0, equals), report.substr(equals + 1)}}))
          << "expected " << report << " as report " << reports << "; seen:\n"
          << server.Seen();
    }
    EXPECT_EQ(browser.WaitForExit(kExitTimeout), c.exitCode) << server.Seen();
  }
}

}  // namespace
}  // namespace browser_test
