// The qbase program, run as a person runs it: making files, adding QModel records, listing and dumping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "silencer_sample.h"
#include "test_common/child_process.h"
#include "test_common/paths.h"

namespace qbase_test {
namespace {

// Runs build/bin/qbase with these arguments (no shell in between).
test_common::ProgramRun RunTool(const std::vector<std::string>& args) {
  // The tool runs by name from the build folder; the result gives its exit code with output and
  // errors captured apart.
  return test_common::RunProgram(test_common::ProgramPath("qbase"), args);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ToolTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, so files made by one test never meet another.
  ScratchFolder folder_;
};

TEST_F(ToolTest, MakesFilesAndNeverOverwritesThem) {
  // Names with a blank and non-ASCII bytes, made by the tool itself, not by the folder.
  const std::string dictionary = folder_.File("Schall d\xC3\xA4mpfer.ddq");
  const std::string database = folder_.File("Produkte 1.qpd");
  EXPECT_EQ(RunTool({"create-dictionary", dictionary}).exitCode, 0);
  EXPECT_EQ(RunTool({"create-database", database}).exitCode, 0);

  QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
  QBCLASSID id = 0;
  // Finding dSilencerType through the C API shows the tool's dictionary opens and holds that
  // class.
  EXPECT_NE(ddq_classsymboltoID(d, "dSilencerType", &id), 0) << "the tool's dictionary is usable";
  ddq_releasedatabase(d);

  const std::string before = ReadFile(database);
  // Both commands are aimed at the existing database file; each must exit 1, mention "exists" on
  // the error stream and leave the file's bytes alone.
  for (const char* command : {"create-dictionary", "create-database"}) {
    const test_common::ProgramRun again = RunTool({command, database});
    EXPECT_EQ(again.exitCode, 1) << command;
    EXPECT_TRUE(Contains(again.errors, "exists")) << again.errors;
  }
  EXPECT_EQ(ReadFile(database), before);
}

TEST_F(ToolTest, AddsQModelsOnceAndListsThem) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  // add-qmodel takes the dictionary, the database and one or more keys; the SQL-like key is stored
  // as given.
  const test_common::ProgramRun add = RunTool({"add-qmodel", dictionary, database, "BSA125QM1", "x'); DROP TABLE records;--"});
  ASSERT_EQ(add.exitCode, 0) << add.errors;
  // Adding a key that is already there is not an error: exit 0 and "there already" on the output.
  const test_common::ProgramRun again = RunTool({"add-qmodel", dictionary, database, "BSA125QM1"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_TRUE(Contains(again.output, "there already")) << again.output;

  const test_common::ProgramRun list = RunTool({"list", database});
  EXPECT_EQ(list.exitCode, 0);
  // One line per record: class symbol, a tab, then the key.
  EXPECT_EQ(list.output, "QMD\tBSA125QM1\nQMD\tx'); DROP TABLE records;--\n");

  QBHANDLE q = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  QBRECORD found = qbfindrec(q, "QMD", "BSA125QM1", 0);
  EXPECT_NE(found, nullptr) << "what the import looks up";
  qbreleaserec(found);
  qbclosedatabase(q);
}

TEST_F(ToolTest, DumpDecodesEveryAttributeKind) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
  QBCLASSID silencer = 0;
  ASSERT_NE(ddq_classsymboltoID(d, "dSilencerType", &silencer), 0);
  // The identifier is used after the dictionary is released, as in the open tests.
  ddq_releasedatabase(d);
  QBHANDLE q = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  for (int variant : {1, 2}) {
    QBRECORD record = qbcreaterec(q, &silencer, ("BSA-" + std::to_string(variant)).c_str());
    InsertAttributes(q, &record, SilencerAttributes(variant));
    ASSERT_EQ(qbsaverec(q, record), 0);
    qbreleaserec(record);
  }
  qbclosedatabase(q);

  // Dump takes the database, then the dictionary; the expected pieces are substrings, and those
  // without a newline are checked only as far as they go.
  const test_common::ProgramRun dump = RunTool({"dump", database, dictionary});
  ASSERT_EQ(dump.exitCode, 0) << dump.errors;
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
  for (const std::string& line : expected) EXPECT_TRUE(Contains(dump.output, line)) << line << "\nin:\n" << dump.output;

  // One record, without the dictionary: the silencer layouts are still known by number.
  const test_common::ProgramRun one = RunTool({"dump", database, "dSilencerType", "BSA-2"});
  ASSERT_EQ(one.exitCode, 0) << one.errors;
  EXPECT_FALSE(Contains(one.output, "BSA-1"));
  EXPECT_TRUE(Contains(one.output, "  1650 [1]: Fnc=20 D1=125")) << one.output;
  // Text attributes still print quoted: "EU" has count 2.
  EXPECT_TRUE(Contains(one.output, "  1512 [2]: \"EU\"")) << one.output;
}

TEST_F(ToolTest, BadUseAndBadFilesAreReported) {
  WriteFile(folder_.File("not a database.qpd"), "plain text");
  // Exit 2 is for wrong use (no command, an unknown command, a missing argument) and 1 for bad
  // files or a missing record.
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
    const test_common::ProgramRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "(none)" : c.args[0]);
    // Every failure, of either kind, must write something to the error stream.
    EXPECT_FALSE(run.errors.empty());
  }
}

}  // namespace
}  // namespace qbase_test
