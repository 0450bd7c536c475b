// "BronSIL" run in cadhost on the sample office drawing, with the Vexor stand-in, the configurator on loopback
// and the browser stand-in in place of the product browser: the whole road, and every way the run ends early
// with the drawing and the project exactly as before. Built twice: against the Linux build, and (with
// COMMAND_HOST_WINDOWS_BUILD) against the Windows build, whose cadhost.exe, modules and stand-ins run under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/command_run.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"

namespace {

namespace fs = std::filesystem;
using test_common::CommandOutput;
using test_common::ConfiguratorProcess;
using test_common::Count;
using test_common::Has;
using test_common::ReadFile;
using test_common::TempFolder;
using test_common::TypedSession;

const test_common::CommandHost& Host() { return test_common::BuiltHost(); }
bool UnderWine() { return Host().IsWine(); }
// What the test names by its Linux path, as the host names it.
std::string HostPath(const std::string& path) { return Host().HostPath(path); }
const std::string kTitle = "Brondel Vexor plugin";
// What the host prints for a command that is refused or not known; never expected in these runs.
const std::string kRefused = "The main window is disabled";

// A deployment of the plug-in with the browser stand-in as the product browser.
struct Deployment : test_common::CommandDeployment {
  explicit Deployment(bool withBrowser = true) : CommandDeployment(Host()) {
    if (withBrowser) Browser(BROWSER_STANDIN);
  }
};

class CommandFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ConfiguratorProcess();
    // The drawing as cadhost saves it when nothing was done: what every aborted run must leave.
    ASSERT_EQ("", Host().error());
    Deployment untouched;
    untouched.Session({"QUIT"}).Run(untouched.root);
    baseline_ = new std::string(ReadFile(untouched.drawing));
  }
  static void TearDownTestSuite() {
    delete server_;
    delete baseline_;
  }
  void SetUp() override {
    ASSERT_GT(server_->port(), 0) << server_->error();
    ASSERT_FALSE(baseline_->empty());
  }

  static std::string Base() { return server_->Base() + "/vexor"; }

  // Runs the script; then `arx ?` shows that the host takes commands again (its main window is enabled).
  static test_common::ProgramRun Run(const Deployment& d, std::vector<std::string> script,
                        std::map<std::string, std::string> environment = {}) {
    script.push_back("arx");
    script.push_back("?");
    script.push_back("QUIT");
    environment.emplace("BRONDEL_CONFIGURATOR_URL", Base());
    return d.Session(script).Environment(environment).Run(d.root);
  }

  // The run ended early: drawing and project as before, no work folder left, the host usable again.
  static void ExpectNothingChanged(const Deployment& d, const test_common::ProgramRun& run) {
    EXPECT_EQ(0, run.exitCode) << run.errors;
    EXPECT_EQ(*baseline_, ReadFile(d.drawing)) << "the drawing or the project changed";
    EXPECT_TRUE(d.TemporaryFolderAsBefore()) << "a temporary work folder was left";
    EXPECT_TRUE(Has(run.output, "Brondel_R23_x64.arx - unlocked")) << run.output;
    EXPECT_FALSE(Has(run.output, kRefused)) << run.output;
  }

  static ConfiguratorProcess* server_;
  static std::string* baseline_;
};
ConfiguratorProcess* CommandFlow::server_ = nullptr;
std::string* CommandFlow::baseline_ = nullptr;

const std::regex kSessionId("vxsid=([0-9A-Fa-f]{32})");

TEST_F(CommandFlow, ChosenSilencerIsImportedRegisteredAndPlaced) {
  Deployment d;
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3", "press 1", "1A3"},
                             {{"BROWSER_STANDIN_CHOOSE", "BSR-250-600"}, {"BROWSER_STANDIN_EXIT", "1"}});
  EXPECT_EQ(0, run.exitCode) << run.errors;
  std::smatch session;
  const std::string line = d.BrowserCommandLine();
  ASSERT_TRUE(std::regex_search(line, session, kSessionId)) << line;
  EXPECT_EQ("run /BronSIL \"" + Base() + "?action=ljudprog&vxsid=" + session[1].str() +
                "&diameter=250&airflow=180.5\" \"" + kTitle + " 2019.6.1\"",
            line);
  // VEXOSILX ran after the command with the product under its new user code and placed it.
  EXPECT_TRUE(Has(run.output, "of product BSR-250-600 (user code BRON3, dSilencerType) inserted at")) << run.output;
  const std::string drawing = ReadFile(d.drawing);
  EXPECT_EQ(Count(*baseline_, "EWAPART_SILENCER") + 1, Count(drawing, "EWAPART_SILENCER")) << run.output;
  EXPECT_TRUE(Has(drawing, "<Usercode>BRON3</Usercode>")) << drawing;
  EXPECT_TRUE(Has(drawing, "BSR-250-600")) << drawing;
  EXPECT_TRUE(d.TemporaryFolderAsBefore());
  // The project holds the product itself, not a name of the removed work folder's file, and the placed
  // silencer carries the product code of the record the import wrote.
  EXPECT_FALSE(Has(drawing, UnderWine() ? std::string("\\Temp\\") : d.temp)) << drawing;
  EXPECT_TRUE(Has(drawing, "<ProductCode>BSR 250-600</ProductCode>")) << drawing;
  EXPECT_FALSE(Has(run.output, kRefused)) << run.output;
}

TEST_F(CommandFlow, RectangularDuctAddressAndCancelEndsSilently) {
  Deployment d;
  const test_common::ProgramRun run = Run(d, {"BronSIL", "2B0"}, {{"BROWSER_STANDIN_EXIT", "0"}});
  std::smatch session;
  const std::string line = d.BrowserCommandLine();
  ASSERT_TRUE(std::regex_search(line, session, kSessionId)) << line;
  EXPECT_EQ("run /BronSIL \"" + Base() + "?action=ljudprog&vxsid=" + session[1].str() +
                "&width=400&height=200&airflow=95\" \"" + kTitle + " 2019.6.1\"",
            line);
  ExpectNothingChanged(d, run);
  EXPECT_FALSE(Has(CommandOutput(run.output), kTitle)) << run.output;
}

TEST_F(CommandFlow, BrowserEndsOtherThanExportChangeNothing) {
  struct Case {
    const char* exit;
    const char* choose;
    const char* message;  // printed by the command; null: nothing
  };
  const Case cases[] = {
      {"0", "BSR-250-600", nullptr},  // Cancel or the close box after a choice
      // On Windows abort() ends a program with exit code 3; the stand-in's kill is TerminateProcess(9).
      {"crash", "BSR-250-600",
       UnderWine() ? "The product browser ended unexpectedly (exit code 3)"
                   : "The product browser ended unexpectedly (exit code 134)"},
      {"killed", "BSR-250-600",
       UnderWine() ? "The product browser ended unexpectedly (exit code 9)"
                   : "The product browser ended unexpectedly (exit code 137)"},
      {"7", nullptr, "The product browser ended unexpectedly (exit code 7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    Deployment d;
    std::map<std::string, std::string> environment = {{"BROWSER_STANDIN_EXIT", c.exit}};
    if (c.choose != nullptr) environment.emplace("BROWSER_STANDIN_CHOOSE", c.choose);
    const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3"}, environment);
    EXPECT_TRUE(d.BrowserStarted());
    ExpectNothingChanged(d, run);
    const std::string printed = CommandOutput(run.output);
    if (c.message == nullptr) EXPECT_FALSE(Has(printed, kTitle)) << printed;
    else EXPECT_EQ(1u, Count(printed, c.message)) << printed;
    EXPECT_FALSE(Has(printed, "No product exported")) << printed;
  }
}

TEST_F(CommandFlow, MissingBrowserProgramIsNamedWithItsFullPath) {
  Deployment d(false);
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3"});
  ExpectNothingChanged(d, run);
  EXPECT_EQ(1u, Count(CommandOutput(run.output),
                      "\n" + kTitle + ": Can not execute " + HostPath(d.deploy + "/ProductBrowser_x64.exe") + ".\n"))
      << run.output;
}

TEST_F(CommandFlow, FailedExportDownloadShowsItsMessageThenTheBox) {
  // A configurator that answers every export with a server error; the browser did export.
  ConfiguratorProcess cutting({"--fault", "http500@export"});
  ASSERT_GT(cutting.port(), 0) << cutting.error();
  Deployment d;
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3", "OK"},
                             {{"BROWSER_STANDIN_EXIT", "1"}, {"BROWSER_STANDIN_CHOOSE", "BSR-250-600"},
                              {"BRONDEL_CONFIGURATOR_URL", cutting.Base() + "/vexor"}});
  ExpectNothingChanged(d, run);
  const std::string printed = CommandOutput(run.output);
  const std::size_t message = printed.find(kTitle + ": ");
  const std::size_t box = printed.find("No product exported.");
  ASSERT_NE(std::string::npos, message) << printed;
  ASSERT_NE(std::string::npos, box) << printed;
  EXPECT_LT(message, box) << printed;
}

TEST_F(CommandFlow, ExportWithoutAChoiceShowsTheNoProductBox) {
  Deployment d;
  // The configurator's own error text in a box first, then the command's box.
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3", "OK", "OK"}, {{"BROWSER_STANDIN_EXIT", "1"}});
  ExpectNothingChanged(d, run);
  const std::string printed = CommandOutput(run.output);
  const std::size_t configuratorText = printed.find("No silencer has been chosen in this configurator session.");
  const std::size_t box = printed.find("** " + kTitle + " (error, owner-modal) **\nNo product exported.\n");
  ASSERT_NE(std::string::npos, configuratorText) << printed;
  ASSERT_NE(std::string::npos, box) << printed;
  EXPECT_LT(configuratorText, box) << printed;
}

TEST_F(CommandFlow, EscapeAtTheDuctPromptEndsWithoutTheBrowser) {
  Deployment d;
  const test_common::ProgramRun run = Run(d, {"BronSIL", "^C"}, {{"BROWSER_STANDIN_EXIT", "1"}});
  EXPECT_FALSE(d.BrowserStarted());
  ExpectNothingChanged(d, run);
  EXPECT_FALSE(Has(CommandOutput(run.output), kTitle)) << run.output;
}

TEST_F(CommandFlow, AnAddressSettingThatIsNotHttpEndsBeforeAnything) {
  for (const char* value : {"ftp://127.0.0.1/vexor", "127.0.0.1:8790/vexor", "http://host/vexor?x=1"}) {
    SCOPED_TRACE(value);
    Deployment d;
    const test_common::ProgramRun run = Run(d, {"BronSIL"}, {{"BRONDEL_CONFIGURATOR_URL", value}, {"BROWSER_STANDIN_EXIT", "1"}});
    EXPECT_FALSE(d.BrowserStarted());
    ExpectNothingChanged(d, run);
    EXPECT_TRUE(Has(CommandOutput(run.output), "\n" + kTitle + ": The configurator address \"" + value + "\""))
        << run.output;
  }
}

TEST_F(CommandFlow, TitleOfAPluginWithoutAVersion) {
  if (UnderWine()) GTEST_SKIP() << "the Windows module's version is a version resource, not a marker to blank out";
  // A copy of the plug-in whose version block cannot be found: the title ends with the blank.
  TempFolder patched;
  std::string module = ReadFile(Host().DeployDir() + "/Brondel_R23_x64.arx");
  const std::string marker = "BRONDEL_PRODUCT_VERSION=";
  const std::size_t at = module.find(marker);
  ASSERT_NE(std::string::npos, at);
  module.replace(at, marker.size(), std::string(marker.size(), 'x'));
  test_common::WriteFile(patched.path() + "/Brondel_R23_x64.arx", module);
  Deployment d;
  d.Put(patched.path() + "/Brondel_R23_x64.arx", "Brondel_R23_x64.arx");
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3"}, {{"BROWSER_STANDIN_EXIT", "0"}});
  const std::string line = d.BrowserCommandLine();
  const std::string ending = "\" \"" + kTitle + " \"";
  EXPECT_EQ(ending, line.substr(line.size() - std::min(line.size(), ending.size()))) << line;
  ExpectNothingChanged(d, run);
}

// The 2018 road: the host of that release loads the release loader from a deployment folder whose name has an
// accent and a blank; the loader brings the two libraries, the menu beside it and the 2018 module, and the
// command runs from it to the product browser (Cancel: nothing changes).
TEST_F(CommandFlow, ReleaseLoaderOf2018RunsTheCommandFromAFolderWithAnAccent) {
  const test_common::CommandDeployment d(
      Host(), {"Brondel_Load_R22_x64.arx", "Brondel_R22_x64.arx", "Qbase640.dll", "Vivev640.dll", "BrondelVexo.cuix"},
      "B\xC3\xBCro Plan");  // "Büro Plan"
  d.Browser(BROWSER_STANDIN);
  const test_common::ProgramRun run =
      d.Session({"arx", "menus", "BronSIL", "1A3", "arx", "?", "QUIT"}, false, "Brondel_Load_R22_x64.arx")
          .Arguments({"--release", "22"})
          .Environment({{"BRONDEL_CONFIGURATOR_URL", Base()}, {"BROWSER_STANDIN_EXIT", "0"},
                        {"PROGRAMDATA", d.root.path() + "/ProgramData"}})
          .Run(d.root);
  EXPECT_EQ(0, run.exitCode) << run.errors;
  for (const char* loaded : {"module: Qbase640.dll\n", "module: Vivev640.dll\n", "module: Brondel_R22_x64.arx\n",
                             "\\BrondelVexo.cuix\n  group BRONDELVEXO\n",
                             "Brondel_Load_R22_x64.arx - unlocked, MDI-aware\nBrondel_R22_x64.arx - unlocked, MDI-aware\n"})
    EXPECT_TRUE(Has(run.output, loaded)) << loaded << "\n" << run.output;
  EXPECT_TRUE(d.BrowserStarted()) << "the product browser did not start\n" << run.output;
  EXPECT_FALSE(Has(run.output, "Unknown command")) << run.output;
  EXPECT_EQ(*baseline_, ReadFile(d.drawing)) << "the drawing or the project changed";
}

// After the prompt that follows `from`, the host takes the next command (it lists the loaded applications) and
// ends when told.
void ExpectTheNextCommandTaken(TypedSession& host, std::size_t from) {
  ASSERT_TRUE(TypedSession::WaitFor([&] { return host.Output().find("Command: ", from) != std::string::npos; }))
      << host.Output();
  host.Type("arx");
  host.Type("?");
  ASSERT_TRUE(host.WaitForOutput("Brondel_R23_x64.arx - unlocked")) << host.Output();
  host.Type("QUIT");
  EXPECT_EQ(0, host.Finish());
}

TEST_F(CommandFlow, WhatIsTypedWhileTheBrowserIsOpenIsRefusedAndTheEndIsNoticed) {
  Deployment d;
  const std::string release = d.root.path() + "/release";
  TypedSession host(Host(), d.Arguments(),
                    d.RunEnvironment({{"BRONDEL_CONFIGURATOR_URL", Base()}, {"BROWSER_STANDIN_HOLD", HostPath(release)},
                                      {"BROWSER_STANDIN_EXIT", "0"}}));
  ASSERT_TRUE(host.started());
  host.Type("BronSIL");
  host.Type("1A3");
  ASSERT_TRUE(TypedSession::WaitFor([&] { return d.BrowserStarted(); })) << host.Output();
  // The browser is open: the host takes the line at once and refuses it; nothing runs.
  host.Type("arx");
  ASSERT_TRUE(host.WaitForOutput("\"arx\" was not taken. **\n")) << host.Output();
  // The browser ends (Cancel): the command notices at once, gives the window back and the host takes commands.
  const std::size_t refusedAt = host.Output().size();
  test_common::WriteFile(release, "");
  ExpectTheNextCommandTaken(host, refusedAt);
  const std::string output = host.Output();
  EXPECT_EQ(1u, Count(output, kRefused)) << output;
  EXPECT_EQ(1u, Count(output, "Enter an option")) << output;
  EXPECT_EQ(*baseline_, ReadFile(d.drawing));
}

// In the "Brondel" work folder beside the plug-in, a download cut short leaves no file that a later run
// would take as good ("Local data used.").
TEST_F(CommandFlow, FailedDownloadsLeaveNoFileInTheWorkFolder) {
  struct Case {
    const char* target;
    const char* file;
    std::vector<std::string> script;
  } cases[] = {
      {"export", "output.xml", {"BronSIL", "1A3", "OK"}},
      {"ddq", "output.ddq", {"BronSIL", "1A3", "press 1"}},
      {"qpd", "output.qpd", {"BronSIL", "1A3", "press 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ConfiguratorProcess cutting({"--fault", std::string("cut@") + c.target});
    ASSERT_GT(cutting.port(), 0) << cutting.error();
    Deployment d;
    const std::string work = d.deploy + "/Brondel";
    test_common::MakeFolders(work);
    const test_common::ProgramRun run =
        Run(d, c.script, {{"BROWSER_STANDIN_EXIT", "1"}, {"BROWSER_STANDIN_CHOOSE", "BSR-250-600"},
                          {"BRONDEL_CONFIGURATOR_URL", cutting.Base() + "/vexor"}});
    ExpectNothingChanged(d, run);
    EXPECT_TRUE(Has(CommandOutput(run.output), "Error DownloadFile: Can't read file from internet")) << run.output;
    EXPECT_FALSE(fs::exists(work + "/" + c.file)) << run.output;
  }
}

// A file named "Brondel" beside the plug-in is no work folder: the run works in a temporary folder.
TEST_F(CommandFlow, BrondelThatIsAFileIsNoWorkFolder) {
  Deployment d;
  test_common::WriteFile(d.deploy + "/Brondel", "not a folder");
  const test_common::ProgramRun run = Run(d, {"BronSIL", "1A3", "press 1", "1A3"},
                                          {{"BROWSER_STANDIN_CHOOSE", "BSR-250-600"}, {"BROWSER_STANDIN_EXIT", "1"}});
  EXPECT_EQ(0, run.exitCode) << run.errors;
  EXPECT_TRUE(Has(run.output, "of product BSR-250-600 (user code BRON3, dSilencerType) inserted at")) << run.output;
  EXPECT_FALSE(Has(run.output, "Local data used.")) << run.output;
  EXPECT_EQ("not a folder", ReadFile(d.deploy + "/Brondel"));
  EXPECT_TRUE(d.TemporaryFolderAsBefore());
}

// Escape typed (^C) two seconds into each of the command's downloads while the server has stopped sending, or
// sends one byte a second: the download ends at once with its message, the command ends as a failed download
// does, nothing changed and the host takes the next command. Unstopped, the download would run into the receive
// time-out ("Can't read file from internet") or for as long as the server likes.
TEST_F(CommandFlow, EscapeDuringADownloadEndsTheCommand) {
  struct Case {
    const char* fault;        // the configurator's fault, without its target
    const char* target;
    const char* file;
    bool registration;        // the registration dialog comes before the download
    const char* followedBy;   // what the command shows after the download's message
  } cases[] = {
      {"stall=600", "export", "output.xml", false, "No product exported."},
      {"stall=600", "ddq", "output.ddq", true, "Can't download Vexor database dictionary http://127.0.0.1:"},
      {"stall=600", "qpd", "output.qpd", true, "Can't download Vexor database http://127.0.0.1:"},
      {"drip=1000", "export", "output.xml", false, "No product exported."},
      {"drip=1000", "ddq", "output.ddq", true, "Can't download Vexor database dictionary http://127.0.0.1:"},
      {"drip=1000", "qpd", "output.qpd", true, "Can't download Vexor database http://127.0.0.1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + "@" + c.target);
    ConfiguratorProcess stalling({"--fault", std::string(c.fault) + "@" + c.target});
    ASSERT_GT(stalling.port(), 0) << stalling.error();
    Deployment d;
    TypedSession host(Host(), d.Arguments(),
                      d.RunEnvironment({{"BRONDEL_CONFIGURATOR_URL", stalling.Base() + "/vexor"},
                                        {"BROWSER_STANDIN_EXIT", "1"}, {"BROWSER_STANDIN_CHOOSE", "BSR-250-600"}}));
    ASSERT_TRUE(host.started());
    host.Type("BronSIL");
    host.Type("1A3");
    if (c.registration) {
      ASSERT_TRUE(host.WaitForOutput("Dialog [set <id> <text>/press <id>/close]")) << host.Output();
      host.Type("press 1");
    }
    const std::string meter = std::string("cadhost: status Brondel: downloading ") + c.file;
    ASSERT_TRUE(host.WaitForOutput(meter)) << host.Output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    host.Type("^C");
    ASSERT_TRUE(host.WaitForOutput(kTitle + ": Error DownloadFile: Download cancelled\n")) << host.Output();
    ASSERT_TRUE(host.WaitForOutput(c.followedBy)) << host.Output();
    if (!c.registration) host.Type("OK");  // the box
    ExpectTheNextCommandTaken(host, host.Output().find(c.followedBy));
    const std::string output = host.Output();
    EXPECT_EQ(1u, Count(output, "Download cancelled")) << output;
    EXPECT_FALSE(Has(output, "Can't read file from internet")) << output;
    EXPECT_FALSE(Has(output, kRefused)) << output;
    EXPECT_TRUE(Has(output, "cadhost: status restored")) << output;
    EXPECT_EQ(*baseline_, ReadFile(d.drawing));
    EXPECT_TRUE(d.TemporaryFolderAsBefore()) << "a temporary work folder was left";
  }
}

}  // namespace
