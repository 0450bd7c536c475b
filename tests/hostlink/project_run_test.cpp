// The project operations inside the host program: cadhost opens the office drawing, loads the Vexor stand-in
// and a probe application, and the script answers the probe's pick and the host's message boxes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "hostlink_run_" + std::to_string(::getpid()) + "_" + name;
}

std::string ReadFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

struct RunResult {
  int status = -1;
  std::string output;
  std::string drawing;
};

RunResult RunCadhost(const std::string& script, const std::string& environment) {
  const std::string scriptPath = TempPath("probe.scr");
  const std::string saved = TempPath("saved.xml");
  std::ofstream(scriptPath) << script;
  const std::string command = "env -u VEXOR_MODEL -u VEXOR_FAULTS " + environment + " " BRONDEL_BINARY_DIR
                              "/bin/cadhost --drawing " BRONDEL_SOURCE_DIR "/samples/office_drawing.xml"
                              " --load " BRONDEL_BINARY_DIR "/lib/vexor_standin.arx"
                              " --load " BRONDEL_BINARY_DIR "/tests/project_probe.arx"
                              " --script " + scriptPath + " --save-drawing " + saved + " > " + saved + ".out 2>&1";
  RunResult run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = ReadFile(saved + ".out");
  run.drawing = ReadFile(saved);
  std::remove(scriptPath.c_str());
  std::remove(saved.c_str());
  std::remove((saved + ".out").c_str());
  return run;
}

TEST(CadhostProjectRunTest, OperationsRunAgainstTheSampleDrawing) {
  const RunResult run = RunCadhost("PROBEPROJECT\n1A4\nQUIT\n", "");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* line : {"probe: bound 0", "probe: part 1A4 connected to [1A3 1A5]", "probe: origin 4000.0 2000.0 2700.0",
                           "probe: extended data seen", "probe: erase 0, part and entity gone inside yes yes, after abort part 1A4, entity back"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  // The extended data was written outside the aborted transaction, so the saved drawing has it.
  EXPECT_NE(run.drawing.find("<Group code=\"1000\">Probe=seen</Group>"), std::string::npos) << run.drawing;
  EXPECT_NE(run.drawing.find("<Part id=\"1A4\">"), std::string::npos);
}

TEST(CadhostProjectRunTest, AMissingProjectIsShownInABoxAnsweredOnTheCommandLine) {
  const RunResult run = RunCadhost("PROBEPROJECT\nOK\nQUIT\n", "VEXOR_FAULTS=no-project");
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
