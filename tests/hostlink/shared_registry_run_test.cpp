// The host link inside a real cadhost process: the Vexor stand-in and a probe module loaded side by side
// (each with its own copy of the static libraries) must meet in the one COM registry of the process.
#include <gtest/gtest.h>

#include <string>

#include "test_common/cadhost_session.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

using test_common::CadhostSession;
using test_common::LibraryPath;

TEST(HostLinkInCadhost, BindsReadsAndWritesThroughTheStandIn) {
  test_common::TempFolder folder;
  const std::string saved = folder.File("saved.xml");
  const std::string probe = test_common::BinaryPath("tests/hostlink_probe.arx");
  const test_common::ProgramRun run = CadhostSession({"VXPROBE"})
                                          .Load(LibraryPath("vexor_standin.arx"))
                                          .Load(probe)
                                          .Environment("VEXOR_MODEL", BRONDEL_FIXTURES_DIR "/vexor/office.xml")
                                          .Environment("VEXOR_SAVE_MODEL", saved)
                                          .Run(folder);
  const std::string output = run.output + run.errors;
  EXPECT_EQ(run.exitCode, 0) << output;
  EXPECT_NE(output.find("probe: version 20191001\n"), std::string::npos) << output;
  EXPECT_NE(output.find("probe: project C:\\Projects\\Office\\office.epj\n"), std::string::npos) << output;
  EXPECT_NE(output.find("probe: diameter 250\n"), std::string::npos) << output;
  EXPECT_NE(output.find("probe: connections 2\n"), std::string::npos) << output;
  EXPECT_NE(output.find("probe: write 0\n"), std::string::npos) << output;
  // The failing read prints its log line (print errors on), then the probe its result.
  EXPECT_NE(output.find("VexoComSrvImpl::getPartAtt:('FFF', '/Part/Type/ID', '')=2 Part 'FFF' does not exist\n"
                        "probe: missing part 2\n"),
            std::string::npos)
      << output;
  EXPECT_NE(test_common::ReadFile(saved).find("<noPrjFileAccessCheck>1</noPrjFileAccessCheck>"), std::string::npos)
      << "the write reached the model that was saved at exit";

  const test_common::ProgramRun notRunning = CadhostSession({"VXPROBE"})
                                                 .Load(LibraryPath("vexor_standin.arx"))
                                                 .Load(probe)
                                                 .Environment("BRONDEL_FAULTS", "vexor.Register")
                                                 .Run(folder);
  EXPECT_NE((notRunning.output + notRunning.errors).find("probe: not bound"), std::string::npos)
      << notRunning.output << notRunning.errors;
}

}  // namespace
