// The host link inside a real cadhost process: the Vexor stand-in and a probe module loaded side by side
// (each with its own copy of the static libraries) must meet in the one COM registry of the process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HostLinkInCadhost, BindsReadsAndWritesThroughTheStandIn) {
  const std::string dir = ::testing::TempDir() + "/hostlink_cadhost_" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  const std::string script = dir + "/probe.scr";
  const std::string saved = dir + "/saved.xml";
  std::ofstream(script) << "VXPROBE\n";
  const std::string bin = BRONDEL_BINARY_DIR;
  const std::string output =
      RunCommand("VEXOR_MODEL='" BRONDEL_SOURCE_DIR "/samples/office_model.xml' VEXOR_SAVE_MODEL='" + saved + "' '" + bin +
          "/bin/cadhost' --load '" + bin + "/lib/vexor_standin.arx' --load '" + bin +
          "/tests/hostlink_probe.arx' --script '" + script + "' 2>&1");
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
  EXPECT_NE(ReadFile(saved).find("<noPrjFileAccessCheck>1</noPrjFileAccessCheck>"), std::string::npos)
      << "the write reached the model that was saved at exit";

  const std::string notRunning =
      RunCommand("VEXOR_FAULTS=not-running '" + bin + "/bin/cadhost' --load '" + bin + "/lib/vexor_standin.arx' --load '" +
          bin + "/tests/hostlink_probe.arx' --script '" + script + "' 2>&1");
  EXPECT_NE(notRunning.find("probe: not bound"), std::string::npos) << notRunning;
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
