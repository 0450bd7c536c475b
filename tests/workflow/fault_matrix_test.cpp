// "BronSIL" in cadhost while one outside call fails, or the outside answers garbage: one row per fault. Every
// row runs the whole command against the Vexor stand-in, the usage reporter, the database library, the
// configurator on loopback and the browser stand-in, with the fault switched on through the environment or
// the command line of the program that plays that part. A row ends either with the product installed or with
// the drawing and the project as before; in both, the temporary work folder is gone, each message the row
// names is printed once and no other report appears, and cadhost ends by itself (a run past its time is
// killed and fails the row). Built twice: against the Linux build, and (with COMMAND_HOST_WINDOWS_BUILD) against
// the Windows build under Wine, where each module carries its own copy of the Win32 side and so counts its own
// calls of a faulted Windows function.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fault_switchboard.h"
#include "test_common/command_run.h"
#include "test_common/configurator_process.h"

namespace {

using test_common::CommandOutput;
using test_common::ConfiguratorProcess;
using test_common::Count;
using test_common::Has;

#ifdef COMMAND_HOST_WINDOWS_BUILD
// Where the paths the command prints begin: the deployment's (Wine's drive Z:) and the temporary folder's.
const std::string kDeployRoot = "Z:\\";
const std::string kTemporaryRoot = "C:\\";
#else
const std::string kDeployRoot = "/";
const std::string kTemporaryRoot = "/";
#endif

const test_common::CommandHost& Host() { return test_common::BuiltHost(); }

const std::string kTitle = "Brondel Vexor plugin";
// A report or message line of the plug-in starts so.
const std::string kReport = kTitle + ": ";
const std::string kNoProductBox = "** " + kTitle + " (error, owner-modal) **\nNo product exported.\n";
// The line before that box when the export cannot be read.
const std::string kUnreadable = "\n" + kReport + "The exported product can not be read: ";

// The user's lines: the command, the duct, OK in the registration dialog (BRON3 proposed), then the point
// where the host's own insertion command places the silencer.
const std::vector<std::string> kToTheEnd = {"BronSIL", "1A3", "press 1", "1A3"};
const std::vector<std::string> kToTheBrowser = {"BronSIL", "1A3"};
const std::vector<std::string> kToTheNoProductBox = {"BronSIL", "1A3", "OK"};
const std::vector<std::string> kToTheImport = {"BronSIL", "1A3", "press 1"};

enum class Outcome { kAborted, kInstalled };

struct FaultRow {
  const char* name;
  std::map<std::string, std::string> environment;  // for cadhost and what it loads and starts
  std::vector<std::string> configuratorFaults;     // --fault items of the configurator
  std::vector<std::string> cadhostOptions;         // extra cadhost options
  std::vector<std::string> script;
  Outcome outcome;
  std::vector<std::string> messages;  // each printed exactly once by the command
  int reports;                        // lines that start with the product title and a colon, in all
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

// A deployment of the plug-in with the browser stand-in as the product browser, for one run of a row.
struct Deployment : test_common::CommandDeployment {
  Deployment() : CommandDeployment(Host()) { Browser(BROWSER_STANDIN); }

  // The run with the usage reporter loaded; the Vexor stand-in saves its project when the host ends.
  test_common::ProgramRun Run(std::vector<std::string> script, const std::string& configurator,
                              std::map<std::string, std::string> environment,
                              const std::vector<std::string>& options) const {
    // Then `arx ?`: the host takes commands again (its main window is enabled).
    for (const char* line : {"arx", "?", "QUIT"}) script.push_back(line);
    environment.emplace("BRONDEL_CONFIGURATOR_URL", configurator + "/vexor");
    environment.emplace("VEXOR_SAVE_MODEL", host.HostPath(project));
    environment.emplace("BROWSER_STANDIN_CHOOSE", "BSR-250-600");
    environment.emplace("BROWSER_STANDIN_EXIT", "1");
    if (environment.count(faults::kVariable) != 0) environment.emplace(faults::kLogVariable, host.HostPath(FiredLog()));
    return Session(script, /*withUsageReporter=*/true)
        .Arguments(options)
        .Environment(environment)
        .TimeOut(std::chrono::seconds(240))
        .Run(root);
  }
  // The switches that fired, one line each.
  std::string FiredLog() const { return root.File("faults_fired.txt"); }
};

class FaultMatrix : public ::testing::TestWithParam<FaultRow> {
 protected:
  // The drawing and the project as cadhost saves them when nothing was done: what every aborted run leaves.
  static void SetUpTestSuite() {
    ASSERT_EQ("", Host().error());
    ConfiguratorProcess server;
    Deployment untouched;
    const test_common::ProgramRun run = untouched.Run({}, server.Base(), {}, {});
    drawing_ = new std::string(test_common::ReadFile(untouched.drawing));
    project_ = new std::string(test_common::ReadFile(untouched.project));
  }
  static void TearDownTestSuite() {
    delete drawing_;
    delete project_;
  }

  static std::string* drawing_;
  static std::string* project_;
};
std::string* FaultMatrix::drawing_ = nullptr;
std::string* FaultMatrix::project_ = nullptr;

TEST_P(FaultMatrix, CommandEndsCleanly) {
  const FaultRow& row = GetParam();
  ASSERT_FALSE(drawing_->empty());
  ASSERT_FALSE(project_->empty());
  std::vector<std::string> serverArguments;
  for (const std::string& fault : row.configuratorFaults) {
    serverArguments.push_back("--fault");
    serverArguments.push_back(fault);
  }
  ConfiguratorProcess server(serverArguments);
  ASSERT_GT(server.port(), 0) << server.error();
  Deployment d;

  const test_common::ProgramRun run = d.Run(row.script, server.Base(), row.environment, row.cadhostOptions);
  const std::string printed = CommandOutput(run.output);

  // Nothing crashed or hung, and the host takes commands again.
  EXPECT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(0, run.signal) << run.output;
  EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
  EXPECT_TRUE(Has(run.output, "Brondel_R23_x64.arx - unlocked")) << run.output;
  EXPECT_FALSE(Has(run.output, "The main window is disabled")) << run.output;
  // The run's temporary work folder is gone.
  EXPECT_EQ(d.TemporaryFolderBefore(), d.TemporaryFolderEntries()) << "a temporary work folder was left";

  const std::string drawing = test_common::ReadFile(d.drawing);
  const std::string project = test_common::ReadFile(d.project);
  if (row.outcome == Outcome::kAborted) {
    EXPECT_EQ(*drawing_, drawing) << "the drawing changed\n" << run.output;
    EXPECT_EQ(*project_, project) << "the project changed\n" << run.output;
  } else {
    EXPECT_TRUE(Has(run.output, "of product BSR-250-600 (user code BRON3, dSilencerType) inserted at")) << run.output;
    EXPECT_EQ(Count(*drawing_, "EWAPART_SILENCER") + 1, Count(drawing, "EWAPART_SILENCER")) << run.output;
    EXPECT_TRUE(Has(project, "<Usercode>BRON3</Usercode>")) << project;
  }

  for (const std::string& message : row.messages) EXPECT_EQ(1u, Count(printed, message)) << message << "\n" << printed;

  // Each switch of the row hit a call: a row whose call the command no longer makes, or whose switch counts
  // to a call that never comes, fails here instead of passing for the wrong reason.
  const auto switches = row.environment.find(faults::kVariable);
  if (switches != row.environment.end()) {
    std::vector<faults::Switch> items;
    std::string error;
    ASSERT_TRUE(faults::ParseList(switches->second, &items, &error)) << error;
    const std::string fired = "\n" + test_common::ReadFile(d.FiredLog());
    for (const faults::Switch& item : items)
      EXPECT_TRUE(Has(fired, "\n" + faults::Describe(item) + "\n")) << faults::Describe(item) << " never fired";
  }
  EXPECT_EQ(static_cast<std::size_t>(row.reports), Count(printed, "\n" + kReport)) << printed;
}

const std::string kFail = "=0x80004005";
const std::string kCannotStart = "\n" + kReport + "Can not start application, Vexor is not loaded.\n";
const std::string kCannotRead = kReport + "Error DownloadFile: Can't read file from internet\n";
const std::string kCancelled = kReport + "Error DownloadFile: Download cancelled\n";
const std::string kImportReport = kReport + "AddDeviceToVexorProject ";
const std::vector<std::string> kNotAdded = {kReport + "Failed to add device to Vexor project. ",
                                            kReport + "InstallSilencer ",
                                            "Can not add device to Vexor project. Product BSR-250-600 is not found in the selected database.\n"};

const FaultRow kRows[] = {
    {"nothing_fails", {}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    // Binding the Vexor server.
    {"vexor_not_running", {{"BRONDEL_FAULTS", "vexor.Register"}}, {}, {}, {"BronSIL"}, Outcome::kAborted, {kCannotStart}, 1},
    {"vexor_not_installed", {{"BRONDEL_FAULTS", "vexor.RegisterProgID[VexoComSrv.Vexor]"}}, {}, {}, {"BronSIL"}, Outcome::kAborted, {kCannotStart}, 1},
    {"vexor_object_not_running", {{"BRONDEL_FAULTS", "vexor.RegisterActiveObject[VexoComSrv.Vexor]"}}, {}, {}, {"BronSIL"}, Outcome::kAborted, {kCannotStart}, 1},
    {"vexor_interface_refused", {{"BRONDEL_FAULTS", "vexor.QueryInterface[IVexor201011]:1+"}}, {}, {}, {"BronSIL"}, Outcome::kAborted, {kCannotStart}, 1},
    {"drawing_interface_refused", {{"BRONDEL_FAULTS", "vexor.QueryInterface[IDrawing]:1+"}}, {}, {}, {"BronSIL"}, Outcome::kAborted, {kCannotStart}, 1},
    // Each server call of the command, failing once (the calls in the order a run makes them).
    {"getVersion", {{"BRONDEL_FAULTS", "vexor.getVersion" + kFail}}, {}, {}, {"BronSIL", "OK"}, Outcome::kAborted,
     {"\n" + kReport + "Vexor version 20091200 or newer is required.\n", kCannotStart}, 2},
    {"getPartAtt_project_file", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/dwg/epjfilename]" + kFail}}, {}, {}, {"BronSIL", "OK"}, Outcome::kAborted,
     {"\n" + kReport + "Vexor project is not open. Please, open Vexor project.\n", kCannotStart}, 2},
    // A refused pick asks again, without a message.
    {"getPartAtt_system_type", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/part/system/type/id]" + kFail}}, {}, {}, {"BronSIL", "1A3", "1A3", "press 1", "1A3"}, Outcome::kInstalled, {}, 0},
    {"getPartAtt_diameter", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/part/diameter]" + kFail}}, {}, {}, {"BronSIL", "1A3", "1A3", "press 1", "1A3"}, Outcome::kInstalled, {}, 0},
    {"getPartAtt_silencer_count", {{"BRONDEL_FAULTS", "vexor.getPartAtt[count(/project/qpdclass[dsilencertype]/part)]" + kFail}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {"\nVexoComSrvImpl::getPartAtt:('', 'Count(/Project/QPDClass[dSilencerType]/Part)', '')=-2"}, 0},
    {"getPartAtt_silencer_code", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/project/qpdclass[dsilencertype]/part[0]/productcode]" + kFail}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {"\nVexoComSrvImpl::getPartAtt:('', '/Project/QPDClass[dSilencerType]/Part[0]/ProductCode', '')=-2",
      kReport + "Failed to get attributes. "}, 1},
    {"getVersion_access_check", {{"BRONDEL_FAULTS", "vexor.getVersion:2" + kFail}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    {"setPartAtt_access_check", {{"BRONDEL_FAULTS", "vexor.setPartAtt[/dwg/flag/noprjfileaccesscheck]" + kFail}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {"\nVexoComSrvImpl::setPartAtt:('', '/dwg/flag/noPrjFileAccessCheck', '1')=-2", kReport + "BronSilencer "}, 1},
    // The proposal cannot be made: the field stays empty and the designer types a code.
    {"getPartAtt_free_code", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/project/qpdclass[dsilencertype]/part[0]/usercode]:2" + kFail}}, {}, {},
     {"BronSIL", "1A3", "set 1102 BRON3", "press 1", "1A3"}, Outcome::kInstalled, {kReport + "GetFirstFreeUserCode "}, 1},
    {"getPartAtt_code_in_use", {{"BRONDEL_FAULTS", "vexor.getPartAtt[count(/project/qpdclass[dsilencertype]/part)]:3" + kFail}}, {}, {}, kToTheEnd, Outcome::kInstalled,
     {"\nVexoComSrvImpl::getPartAtt:('', 'Count(/Project/QPDClass[dSilencerType]/Part)', '')=-2"}, 0},
    {"manageProductData", {{"BRONDEL_FAULTS", "vexor.manageProductData" + kFail}}, {}, {}, kToTheImport, Outcome::kAborted, kNotAdded, 2},
    {"manageProductData_refused", {{"BRONDEL_FAULTS", "vexor.manageProductData=-3:The project file is locked."}}, {}, {},
     kToTheImport, Outcome::kAborted, kNotAdded, 2},
    // Huge answer texts from the server.
    {"huge_error_text", {{"BRONDEL_FAULTS", "vexor.manageProductData=long:4000000"}}, {}, {}, kToTheImport, Outcome::kAborted, kNotAdded, 2},
    // A diameter of four million digits makes a command line that no program can be started with.
    {"huge_diameter", {{"BRONDEL_FAULTS", "vexor.getPartAtt[/part/diameter]=answer:4000000"}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {kReport + "Can not execute " + kDeployRoot}, 1},
    // The three downloads.
    {"export_http500", {}, {"http500@export"}, {}, kToTheNoProductBox, Outcome::kAborted,
     {kReport + "Can not find product data in output.xml", kNoProductBox}, 1},
    {"export_cut", {}, {"cut@export"}, {}, kToTheNoProductBox, Outcome::kAborted, {kCannotRead, kNoProductBox}, 1},
    {"dictionary_http500", {}, {"http500@ddq"}, {}, kToTheImport, Outcome::kAborted,
     {kImportReport, "Can't open qbase database dictionary "}, 2},
    {"dictionary_cut", {}, {"cut@ddq"}, {}, kToTheImport, Outcome::kAborted,
     {kCannotRead, kImportReport, "Can't download Vexor database dictionary http://127.0.0.1:"}, 2},
    {"database_http500", {}, {"http500@qpd"}, {}, kToTheImport, Outcome::kAborted, {kImportReport, "Can't open qbase database "}, 2},
    {"database_cut", {}, {"cut@qpd"}, {}, kToTheImport, Outcome::kAborted,
     {kCannotRead, kImportReport, "Can't download Vexor database http://127.0.0.1:"}, 2},
    {"database_slow", {}, {"stall=2@qpd"}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    // A server that stops sending: the receive time-out ends the download, the command does not hang.
    {"database_stalled", {{"BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500"}}, {"stall=600@qpd"}, {}, kToTheImport, Outcome::kAborted,
     {kCannotRead, kReport + "Nothing received from http://127.0.0.1:", " for 1500 ms (the receive time-out).\n", kImportReport,
      "Can't download Vexor database http://127.0.0.1:"}, 3},
    // The user presses Escape while a download stalls: it ends at once, as a failed download does.
    {"export_cancelled", {}, {"stall=600@export"}, {"--escape-at-meter", "Brondel: downloading output.xml"},
     kToTheNoProductBox, Outcome::kAborted, {kCancelled, kNoProductBox}, 1},
    {"dictionary_cancelled", {}, {"stall=600@ddq"}, {"--escape-at-meter", "Brondel: downloading output.ddq"},
     kToTheImport, Outcome::kAborted, {kCancelled, kImportReport, "Can't download Vexor database dictionary http://127.0.0.1:"}, 2},
    {"database_cancelled", {}, {"stall=600@qpd"}, {"--escape-at-meter", "Brondel: downloading output.qpd"},
     kToTheImport, Outcome::kAborted, {kCancelled, kImportReport, "Can't download Vexor database http://127.0.0.1:"}, 2},
    // Garbage from the configurator.
    // A line with the reader's or the library's reason comes before the box or the report.
    {"export_truncated", {}, {"malformed"}, {}, kToTheNoProductBox, Outcome::kAborted, {kUnreadable, kNoProductBox}, 1},
    {"export_garbage", {}, {"garbage@export"}, {}, kToTheNoProductBox, Outcome::kAborted, {kUnreadable, kNoProductBox}, 1},
    {"dictionary_garbage", {}, {"garbage@ddq"}, {}, kToTheImport, Outcome::kAborted,
     {"\n" + kReport + "ddq_opendatabase: ", kImportReport, "Can't open qbase database dictionary "}, 2},
    {"database_garbage", {}, {"garbage@qpd"}, {}, kToTheImport, Outcome::kAborted,
     {"\n" + kReport + "qbopendatabase: ", kImportReport, "Can't open qbase database "}, 2},
    // Each Qbase640 call, failing once.
    {"ddq_opendatabase", {{"BRONDEL_FAULTS", "qbase.ddq_opendatabase"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kReport + "ddq_opendatabase: failed on request\n", kImportReport, "Can't open qbase database dictionary "}, 2},
    {"qbopendatabase", {{"BRONDEL_FAULTS", "qbase.qbopendatabase"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kReport + "qbopendatabase: failed on request\n", kImportReport, "Can't open qbase database "}, 2},
    {"ddq_classsymboltoID", {{"BRONDEL_FAULTS", "qbase.ddq_classsymboltoID"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kImportReport, "Can't get device class id.\n"}, 1},
    // A record that is not there needs no deleting: the import goes on.
    {"qbdeleterec", {{"BRONDEL_FAULTS", "qbase.qbdeleterec"}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    {"qbcreaterec", {{"BRONDEL_FAULTS", "qbase.qbcreaterec"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kImportReport, "Can't create qbase record for device.\n"}, 1},
    {"qbinsertatt", {{"BRONDEL_FAULTS", "qbase.qbinsertatt"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kReport + "qbsaverec: record BSR-250-600 not saved: attribute ", kImportReport, "Can'save device database record.\n"}, 2},
    {"qbfindrec", {{"BRONDEL_FAULTS", "qbase.qbfindrec"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kImportReport, "Can't find qmodel BSR_ROUND in a database.\n"}, 1},
    {"qbsaverec", {{"BRONDEL_FAULTS", "qbase.qbsaverec"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kReport + "qbsaverec: record BSR-250-600 not saved: failed on request\n", kImportReport,
      "Can'save device database record.\n"}, 2},
    // The import's final commit fails at the close, which tells nobody: the import looks for its records in
    // the file and finds them missing.
    {"qbclosedatabase_commit", {{"BRONDEL_FAULTS", "qbase.qbclosedatabase"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kImportReport, "Can'save device database record.\n"}, 1},
    // The import's look at what it saved.
    {"qbopendatabase_after_the_import", {{"BRONDEL_FAULTS", "qbase.qbopendatabase:2"}}, {}, {}, kToTheImport, Outcome::kAborted,
     {kReport + "qbopendatabase: failed on request\n", kImportReport, "Can't open qbase database "}, 2},
    // The host opens the database the import wrote.
    {"qbopendatabase_in_the_host", {{"BRONDEL_FAULTS", "qbase.qbopendatabase:3"}}, {}, {}, kToTheImport, Outcome::kAborted, kNotAdded, 2},
    // Windows: dialogs, the process start, the temporary folder.
    {"registration_dialog", {{"BRONDEL_FAULTS", "win.DialogBoxParamA"}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {"\n" + kReport + "The registration dialog could not be shown (error 8).\n"}, 1},
    {"placeholder_window", {{"BRONDEL_FAULTS", "win.CreateDialogParamA"}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    // A box the system cannot make: its text goes to the command line instead.
    {"message_box", {{"BRONDEL_FAULTS", "win.MessageBoxA"}}, {"malformed"}, {}, kToTheBrowser, Outcome::kAborted,
     {kUnreadable, "\n" + kReport + "No product exported.\n"}, 2},
    {"browser_start", {{"BRONDEL_FAULTS", "win.CreateProcessA"}}, {}, {}, kToTheBrowser, Outcome::kAborted,
     {kReport + "Can not execute " + kDeployRoot}, 1},
    {"temporary_name", {{"BRONDEL_FAULTS", "win.GetTempFileNameA"}}, {}, {}, {"BronSIL"}, Outcome::kAborted,
     {kReport + "Failed to initialize application. Vexor is not loaded. ", "Can not make a temporary name in " + kTemporaryRoot}, 1},
    {"temporary_folder", {{"BRONDEL_FAULTS", "win.CreateDirectoryA"}}, {}, {}, {"BronSIL"}, Outcome::kAborted,
     {kReport + "Failed to initialize application. Vexor is not loaded. ", "Can not create the work folder " + kTemporaryRoot}, 1},
    // The host refuses the queued insertion command.
    {"sendStringToExecute", {}, {}, {"--refuse-queued-input"}, kToTheImport, Outcome::kAborted,
     {kReport + "InstallSilencer ", "The host did not take the insertion command (error "}, 1},
    // The usage reporter: its session start ends the command; the others do not.
    {"usage_StartSession", {{"BRONDEL_FAULTS", "usage.StartSession"}}, {}, {}, {"BronSIL"}, Outcome::kAborted,
     {kReport + "BronSilencer ", "COM error 0x80004005 in the usage reporter's session start"}, 1},
    {"usage_ReportInstallation", {{"BRONDEL_FAULTS", "usage.ReportInstallation"}}, {}, {}, kToTheEnd, Outcome::kInstalled,
     {kReport + "InstallSilencer ", "The usage reporter refused the installation (0x80004005).\n"}, 1},
    {"usage_EndSession", {{"BRONDEL_FAULTS", "usage.EndSession"}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    {"usage_Run", {{"BRONDEL_FAULTS", "usage.Run"}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
    {"usage_QueryInterface", {{"BRONDEL_FAULTS", "usage.QueryInterface"}}, {}, {}, kToTheEnd, Outcome::kInstalled, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(OutsideFailures, FaultMatrix, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

}  // namespace
