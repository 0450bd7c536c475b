// The qbase program, run as a person runs it: making files, adding QModel records, listing and dumping.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "silencer_sample.h"

namespace qbase_test {
namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs build/bin/qbase with these arguments (no shell in between).
ToolRun RunTool(const std::vector<std::string>& args) {
  const std::string program = BRONDEL_BINARY_DIR "/bin/qbase";
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ToolRun run;
  run.err = Drain(err[0]);  // small outputs: reading one pipe after the other cannot block the child
  run.out = Drain(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ToolTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(ToolTest, MakesFilesAndNeverOverwritesThem) {
  const std::string dictionary = folder_.File("Schall d\xC3\xA4mpfer.ddq");
  const std::string database = folder_.File("Produkte 1.qpd");
  EXPECT_EQ(RunTool({"create-dictionary", dictionary}).exitCode, 0);
  EXPECT_EQ(RunTool({"create-database", database}).exitCode, 0);

  QBHANDLE d = ddq_opendatabase(dictionary.c_str(), 1, 0);
  QBCLASSID id = 0;
  EXPECT_NE(ddq_classsymboltoID(d, "dSilencerType", &id), 0) << "the tool's dictionary is usable";
  ddq_releasedatabase(d);

  const std::string before = ReadFile(database);
  for (const char* command : {"create-dictionary", "create-database"}) {
    const ToolRun again = RunTool({command, database});
    EXPECT_EQ(again.exitCode, 1) << command;
    EXPECT_TRUE(Contains(again.err, "exists")) << again.err;
  }
  EXPECT_EQ(ReadFile(database), before);
}

TEST_F(ToolTest, AddsQModelsOnceAndListsThem) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  const ToolRun add = RunTool({"add-qmodel", dictionary, database, "BSA125QM1", "x'); DROP TABLE records;--"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  const ToolRun again = RunTool({"add-qmodel", dictionary, database, "BSA125QM1"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_TRUE(Contains(again.out, "there already")) << again.out;

  const ToolRun list = RunTool({"list", database});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out, "QMD\tBSA125QM1\nQMD\tx'); DROP TABLE records;--\n");

  QBHANDLE q = qbopendatabase(dictionary.c_str(), database.c_str(), 0);
  QBRECORD found = qbfindrec(q, "QMD", "BSA125QM1", 0);
  EXPECT_NE(found, nullptr) << "what the import looks up";
  qbreleaserec(found);
  qbclosedatabase(q);
}

TEST_F(ToolTest, DumpDecodesEveryAttributeKind) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  QBHANDLE d = ddq_opendatabase(dictionary.c_str(), 1, 0);
  QBCLASSID silencer = 0;
  ASSERT_NE(ddq_classsymboltoID(d, "dSilencerType", &silencer), 0);
  ddq_releasedatabase(d);
  QBHANDLE q = qbopendatabase(dictionary.c_str(), database.c_str(), 0);
  for (int variant : {1, 2}) {
    QBRECORD record = qbcreaterec(q, &silencer, ("BSA-" + std::to_string(variant)).c_str());
    InsertAttributes(q, &record, SilencerAttributes(variant));
    ASSERT_EQ(qbsaverec(q, record), 0);
    qbreleaserec(record);
  }
  qbclosedatabase(q);

  const ToolRun dump = RunTool({"dump", database, dictionary});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  const std::string expected[] = {
      "record dSilencerType BSA-1\n",
      "  1110 Shape [2]: 1; -2\n",
      "  1150 int16 0 [1]: 0\n",
      "  1503 supplier [7]: \"Brondel\"\n",
      "  1650 AirDeviceDimData [1]: Fnc=10 D1=125 D2=0 Qvmin=10.5 Qvmax=300 Dpmin=1 Dpmax=150.25\n",
      "  1651 DpCurve [1]: Qv=120 Dp=35.5\n",
      "  1653 QvDpLwPoints [4]: Qv=40 Dp=2 Lw 63=30 125=33 250=36 500=39 1000=42 2000=45 4000=48 8000=51; Qv=80",
      "  1654 dLw [2]: Lw 63=5 125=8 250=11 500=14 1000=17 2000=20 4000=23 8000=26; Lw 63=6 125=9",
      "  9552 DescriptionGBR [",
      "record dSilencerType BSA-2\n",
      "  1652 aDpCurves [3]: A=0.01 Qv=50 Dp=5.5; A=0.02 Qv=100 Dp=11; A=0.03 Qv=150 Dp=16.5\n",
  };
  for (const std::string& line : expected) EXPECT_TRUE(Contains(dump.out, line)) << line << "\nin:\n" << dump.out;

  // One record, without the dictionary: the silencer layouts are still known by number.
  const ToolRun one = RunTool({"dump", database, "dSilencerType", "BSA-2"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_FALSE(Contains(one.out, "BSA-1"));
  EXPECT_TRUE(Contains(one.out, "  1650 [1]: Fnc=20 D1=125")) << one.out;
  EXPECT_TRUE(Contains(one.out, "  1512 [2]: \"EU\"")) << one.out;
}

TEST_F(ToolTest, BadUseAndBadFilesAreReported) {
  WriteFile(folder_.File("not a database.qpd"), "plain text");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"create-database"}, 2},
      {{"list", folder_.File("missing.qpd")}, 1},
      {{"list", folder_.File("not a database.qpd")}, 1},
      {{"dump", folder_.Database(), "dSilencerType", "NOPE"}, 1},
      {{"add-qmodel", folder_.File("missing.ddq"), folder_.Database(), "K"}, 1},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace qbase_test
