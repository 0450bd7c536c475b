// The first steps of the silencer workflow in a real cadhost: the sample drawing, the Vexor and usage
// stand-ins and the configurator on loopback, driven by a script.
#include <gtest/gtest.h>

#include <string>

#include "test_common/cadhost_session.h"
#include "test_common/command_run.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"

namespace {

using test_common::CadhostSession;
using test_common::TempFolder;
using test_common::ConfiguratorProcess;
using test_common::ConfiguratorControl;
using test_common::HttpPost;
using test_common::Has;
using test_common::ReadFile;

// The MD5 digest of "123", the session identifier of tick count 123.
constexpr char kSessionId[] = "202CB962AC59075B964B07152D234B70";

const test_common::CommandHost& Host() { return test_common::BuiltHost(); }

class WorkflowInCadhost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server.port(), 0) << server.error(); }

  // The environment points the configurator, the usage log and TMPDIR at this test's server and
  // folder, so the temporary "Bro" work folder is created inside the folder and can be checked
  // afterwards. Any usage faults are joined with a comma after the tick-count fault that fixes the
  // session identifier to kSessionId.
  test_common::ProgramRun Run(const std::vector<std::string>& script, bool withUsage, const std::string& usageFaults = "") {
    CadhostSession session(script);
    session.Host(Host()).Drawing(test_common::SamplePath("office_drawing.xml")).Load(Host().VexorModule());
    if (withUsage) session.Load(Host().UsageModule());
    // The probe is loaded last, after the modules it drives.
    return session.Load(test_common::BinaryPath("tests/workflow_probe.arx"))
        .Environment({{"BRONDEL_FAULTS", "win.GetTickCount:1+=123" + (usageFaults.empty() ? "" : "," + usageFaults)},
                      {"WORKFLOW_PROBE_CONFIGURATOR", server.Base() + "/vexor"},
                      {"USAGE_CALL_LOG", usageLog()},
                      {"TMPDIR", folder.path()}})
        .Run(folder);
  }
  std::string usageLog() const { return folder.path() + "/usage.txt"; }

  // The folder is declared before the server, so it is created first and removed last. Unlike the
  // suite-wide server in the browser tests, each test here starts its own configurator.
  TempFolder folder;
  ConfiguratorProcess server;
};

TEST_F(WorkflowInCadhost, SessionDuctAndResults) {
  // The session identifier is known in advance, so its choice can be placed on the configurator
  // before the run; when the command asks for results, the export then names BSR-315-600.
  ASSERT_EQ(ConfiguratorControl(server, "choose", std::string("vxsid=") + kSessionId + "&id=BSR-315-600").status,
            200);
  // A wall line first (asked again), then the transition, which leads to the round outdoor-air duct.
  const test_common::ProgramRun run = Run({"WFPROBE", "10", "1B1", "QUIT"}, true);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string& out = run.output;
  EXPECT_TRUE(Has(out, std::string("probe: Initialize 0, session ") + kSessionId + ", work folder " +
                                folder.path() + "/Bro"))
      << out;
  EXPECT_TRUE(Has(out, "Brondel: Select a duct:10\n\nBrondel: Select a duct:1B1\n")) << out;
  EXPECT_TRUE(Has(out, "probe: SelectDuct 0\n")) << out;
  // Diameter 315 and airflow 150.5 are the values of the drawing's round outdoor-air duct.
  EXPECT_TRUE(Has(out, "<duct diameter_mm=\"315\" airflow_ls=\"150.5\" />")) << out;
  EXPECT_TRUE(Has(out, "probe: GetResultsFromConfigurator 0, device BSR-315-600\n")) << out;
  EXPECT_FALSE(Has(out, "VexoComSrvImpl")) << out;
  // A successful run logs exactly one start and one end of the session.
  EXPECT_EQ(ReadFile(usageLog()), "StartSession(0)\nEndSession()\n");
  // The temporary work folder (in TMPDIR, the test's folder) is gone.
  for (const std::string& name : test_common::FolderEntries(folder.path())) EXPECT_NE(name.rfind("Bro", 0), 0u) << name;
}

TEST_F(WorkflowInCadhost, HostNotRunningSaysSoOnce) {
  // No Vexor module, usage module or drawing is loaded, only the probe, so Initialize returns -1.
  const test_common::ProgramRun run =
      CadhostSession({"WFPROBE", "QUIT"}).Host(Host()).Load(test_common::BinaryPath("tests/workflow_probe.arx")).Run(folder);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string line = "Brondel Vexor plugin: Can not start application, Vexor is not loaded.";
  const std::size_t first = run.output.find(line);
  ASSERT_NE(first, std::string::npos) << run.output;
  // Searching again from just past the first match shows that the message is printed only once.
  EXPECT_EQ(run.output.find(line, first + 1), std::string::npos) << "once";
  EXPECT_TRUE(Has(run.output, "probe: Initialize -1")) << run.output;
}

TEST_F(WorkflowInCadhost, UsageReporterFailingAtTheStartEndsTheCommand) {
  // The injected usage.StartSession fault makes the command stop before Initialize returns, yet
  // EndSession is still logged after StartSession.
  const test_common::ProgramRun run = Run({"WFPROBE", "QUIT"}, true, "usage.StartSession");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(Has(run.output, "probe: Initialize")) << "Initialize did not return: " << run.output;
  EXPECT_FALSE(Has(run.output, "Select a duct")) << run.output;
  EXPECT_EQ(ReadFile(usageLog()), "StartSession(0)\nEndSession()\n");
}

}  // namespace
