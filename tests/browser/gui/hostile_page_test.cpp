// A page that tries every way the engine has of writing a file: a link with "download", a script-made
// download, an attachment, a response the engine cannot show (in the page and in a frame), a local file and a
// new window. The program runs with its home, its XDG folders and its temporary folder in a folder of the
// test, and that folder is as it was afterwards; the page stays usable.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "browser_process.h"
#include "folder_tree.h"
#include "test_common/temp_folder.h"
#include "test_page_server.h"
#include "x_display_tools.h"

namespace browser_test {
namespace {

using std::chrono::seconds;

constexpr seconds kPageTimeout{120};
constexpr seconds kExitTimeout{60};
const std::string kPageColor = "DFE9F7";

// Each attempt, then a report of it; a page replaced by what it asked for reports nothing more.
constexpr char kHostileScript[] = R"JS(
(async function () {
  function later(ms) { return new Promise(function (done) { setTimeout(done, ms); }); }
  function report(what) { return fetch('/step?done=' + what); }
  function click(href, name) {
    var link = document.createElement('a');
    link.href = href;
    link.download = name;
    document.body.appendChild(link);
    link.click();
  }
  click('/payload.bin', 'payload.bin');
  await later(1000);
  await report('download-link');
  click(URL.createObjectURL(new Blob(['written by a page'], {type: 'application/octet-stream'})), 'blob.txt');
  await later(1000);
  await report('blob');
  var frame = document.createElement('iframe');
  frame.src = '/attachment?in=frame';
  document.body.appendChild(frame);
  await later(1000);
  await report('frame');
  await report(window.open('/page') === null ? 'window-refused' : 'window-opened');
  for (const address of ['/attachment', '/unknown', 'file:///etc/hostname']) {
    location.href = address;
    await later(1500);
    await report('navigation-' + address.replace(/\W/g, ''));
  }
  await report('all');
})();
)JS";

TEST(HostilePageTest, NothingIsWrittenAndThePageStaysUsable) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  // Home, XDG folders and the temporary folder: what is checked. The runtime folder (the engine's sockets
  // and sandbox papers, in memory on a desktop) and the media library's list of installed plug-ins (written
  // by the library on the first start, whatever the page) are kept apart.
  test_common::TempFolder user("brondel_browser_user_");
  test_common::TempFolder apart("brondel_browser_runtime_");
  const std::string home = user.File("home");
  const std::string downloads = home + "/Downloads";
  for (const std::string& folder : {downloads, user.File("cache"), user.File("data"), user.File("config"),
                                    user.File("state"), user.File("tmp")}) {
    test_common::MakeFolders(folder);
  }
  test_common::WriteFile(user.File("config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"" + downloads + "\"\n");
  const std::map<std::string, std::string> environment = {
      {"HOME", home},
      {"XDG_CACHE_HOME", user.File("cache")},
      {"XDG_DATA_HOME", user.File("data")},
      {"XDG_CONFIG_HOME", user.File("config")},
      {"XDG_STATE_HOME", user.File("state")},
      {"TMPDIR", user.File("tmp")},
      {"XDG_RUNTIME_DIR", apart.path()},
      {"GST_REGISTRY_1_0", apart.File("media_plugins.bin")},
  };

  TestPageServer server;
  server.AddPage("/page", TestPageServer::ReportingPage("Hostile page", kHostileScript));
  server.AddResponse("/payload.bin", std::string(4096, '\x01'), "application/octet-stream");
  server.AddResponse("/attachment", std::string(4096, '\x02'), "application/octet-stream",
                     {{"Content-Disposition", "attachment; filename=\"attachment.bin\""}});
  server.AddResponse("/unknown", std::string(4096, '\x03'), "application/x-brondel-unknown");

  const FolderTree before = ReadFolderTree(user.path());
  BrowserProcess browser("run /BronSIL \"" + server.Url("/page") + "\" \"Hostile page\"", environment);
  ASSERT_TRUE(browser.started());
  ASSERT_TRUE(server.WaitForRequest("/step", kPageTimeout, {{"done", "all"}})) << server.Seen();
  EXPECT_TRUE(server.WaitForRequest("/step", seconds(0), {{"done", "window-refused"}})) << server.Seen();
  // The engine did ask for what the page wanted, and got it: it was refused on arrival.
  EXPECT_TRUE(server.WaitForRequest("/attachment", seconds(0), {{"in", "frame"}})) << server.Seen();
  EXPECT_GE(server.RequestCount("/attachment"), 2) << server.Seen();
  EXPECT_EQ(server.RequestCount("/unknown"), 1) << server.Seen();

  // Still the page, and Export still ends the dialog with 1.
  const std::optional<unsigned long> window = FindWindowByTitle("Hostile page", kPageTimeout);
  ASSERT_TRUE(window.has_value());
  const std::optional<WindowGeometry> geometry = GetWindowGeometry(*window);
  ASSERT_TRUE(geometry.has_value());
  const std::string shot = ArtifactPath("browser_hostile_page.png");
  EXPECT_TRUE(WaitForColorAt(geometry->x + geometry->width - 12, geometry->y + geometry->height - 46, kPageColor,
                             shot, kPageTimeout))
      << "see " << shot;
  ASSERT_TRUE(ClickAt(*window, 6 + 46, geometry->height - 29 + 11));
  EXPECT_EQ(browser.WaitForExit(kExitTimeout), 1);

  EXPECT_EQ(FolderTreeChanges(before, ReadFolderTree(user.path())), "");
}

}  // namespace
}  // namespace browser_test
