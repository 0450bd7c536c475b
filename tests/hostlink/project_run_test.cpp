// The project operations inside the host program: cadhost opens the office drawing, loads the Vexor stand-in
// and a probe application, and the script answers the probe's pick and the host's message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

using test_common::CadhostSession;

struct RunResult {
  int status = -1;
  std::string output;
  std::string drawing;
};

// cadhost with the office drawing, the Vexor stand-in and the probe application; the drawing saved at the end.
RunResult RunCadhost(const std::vector<std::string>& script, const std::string& faults) {
  test_common::TempFolder folder;
  const std::string saved = folder.File("saved.xml");
  const test_common::ProgramRun run =
      CadhostSession(script)
          .Drawing(test_common::SamplePath("office_drawing.xml"))
          .Load(test_common::LibraryPath("vexor_standin.arx"))
          .Load(test_common::BinaryPath("tests/project_probe.arx"))
          .SaveDrawing(saved)
          .Environment("VEXOR_MODEL", "")
          .Environment("BRONDEL_FAULTS", faults)
          .Run(folder);
  return {run.exitCode, run.output + run.errors, test_common::ReadFile(saved)};
}

TEST(CadhostProjectRunTest, OperationsRunAgainstTheSampleDrawing) {
  const RunResult run = RunCadhost({"PROBEPROJECT", "1A4", "QUIT"}, "");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"probe: bound 0", "probe: part 1A4 connected to [1A3 1A5]", "probe: origin 4000.0 2000.0 2700.0",
                           "probe: extended data seen", "probe: erase 0, part and entity gone inside yes yes, after abort part 1A4, entity back"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  // The extended data was written outside the aborted transaction, so the saved drawing has it.
  EXPECT_NE(run.drawing.find("<Group code=\"1000\">Probe=seen</Group>"), std::string::npos) << run.drawing;
  EXPECT_NE(run.drawing.find("<Part id=\"1A4\">"), std::string::npos);
}

TEST(CadhostProjectRunTest, AMissingProjectIsShownInABoxAnsweredOnTheCommandLine) {
  const RunResult run = RunCadhost({"PROBEPROJECT", "OK", "QUIT"}, "vexor.getPartAtt[/dwg/epjfilename]:1+=answer:0");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\nBrondel Vexor plugin: Vexor project is not open. Please, open Vexor project.\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("** Brondel Vexor plugin (warning, task-modal) **\n"
                            "Vexor project is not open. Please, open Vexor project.\n[OK] <OK>: OK"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("probe: no usable project"), std::string::npos);
}

}  // namespace
