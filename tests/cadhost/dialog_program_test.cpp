// Modal dialogs and queued command text in the cadhost program, as a script answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_host.h"

namespace {

using cadhost_test::HostPath;
using cadhost_test::Session;
using test_common::TempFolder;

// Module files loaded into cadhost; DialogProbe and the other probe commands come from them.
const std::string kDialogApp = std::string(CADHOST_FIXTURE_DIR) + "/DialogApp.arx";
const std::string kFixtureApp = std::string(CADHOST_FIXTURE_DIR) + "/FixtureApp.arx";

TEST(CadhostDialogs, TheScriptAnswersTheDialog) {
  // Each case holds the script lines typed after DialogProbe and one piece of text the output must
  // contain. Item 1102 holds 12 characters, so 16 letters become ABCDEFGHIJKL with a notice. An
  // empty field makes OK refused, so a later press 2 or the end of input gives result 2. ^C and
  // close give 2. Text that is not an answer, and a press on an unknown id, are ignored.
  const struct {
    std::vector<std::string> answers;
    const char* printed;
  } cases[] = {
      {{""}, "dialog result 1 field [BRON1]"},
      {{"set 1102 BRON7", "press 1"}, "dialog result 1 field [BRON7]"},
      {{"set 1102 two words", ""}, "dialog result 1 field [two words]"},
      {{"set 1102 ABCDEFGHIJKLMNOP", ""}, "Item 1102 takes at most 12 characters; the rest was not typed.\n"},
      {{"set 1102 ABCDEFGHIJKLMNOP", ""}, "dialog result 1 field [ABCDEFGHIJKL]"},
      {{"set 1102", "press 1", "press 2"}, "dialog result 2 field []"},
      {{"^C"}, "dialog result 2 field [BRON1]"},
      {{"close"}, "dialog result 2 field [BRON1]"},
      {{"hello", "press x", "press 1"}, "dialog result 1 field [BRON1]"},
      {{"set 1102", ""}, "dialog result 2 field []"},  // OK refused, then the end of the input is Escape
  };
  for (const auto& c : cases) {
    // Every case gets a new folder, so no run sees another run's files.
    TempFolder folder;
    std::vector<std::string> script = {"DialogProbe"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    const auto run = Session(script).Load(kDialogApp).Run(folder);
    // The dialog's result is printed; it is not cadhost's exit code, which stays 0 in every case.
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find(c.printed)) << c.printed << "\n" << run.output;
  }
}

TEST(CadhostDialogs, TheDialogIsShownWithItsItems) {
  TempFolder folder;
  // "wrong" is not an answer, so the dialog and its prompt are shown again before press 1 ends it.
  const auto run = Session({"DialogProbe", "wrong", "press 1"}).Load(kDialogApp).Run(folder);
  EXPECT_NE(std::string::npos, run.output.find("** Dialog \"Probe\" (PROBE_DIALOG) **\n"
                                               "  [1] button \"OK\" (default)\n"
                                               "  [2] button \"Cancel\"\n"
                                               "  [1102] edit \"BRON1\" (at most 12 characters)\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("Answer set <item id> <text>, press <item id>, close, Enter or ^C."))
      << run.output;
  // The focus is reported on item 1, the first tab stop.
  EXPECT_NE(std::string::npos, run.output.find(", focus 1: ")) << "the focus starts on the first tab stop";
}

// A module's own message box, and one its dialog's procedure shows above the dialog: the script answers both
// on the command line, read as the module asked for them (on Windows the system's box, read back from its
// window by the host's thread hook).
TEST(CadhostDialogs, TheScriptAnswersTheModulesMessageBoxes) {
  TempFolder folder;
  // The first BoxProbe takes Enter, which picks the default No (7). The second takes ^C, which
  // gives Cancel (2). Inside the dialog, press 1 raises a box that Cancel answers (2). The field
  // is then set to ZZ, and a second press 1 raises the box again; "ok" answers it (1) and the
  // dialog ends with result 1.
  const auto run = Session({"BoxProbe", "", "BoxProbe", "^C", "BoxInDialog", "press 1", "Cancel", "set 1102 ZZ",
                            "press 1", "ok"})
                       .Load(kDialogApp)
                       .Run(folder);
  EXPECT_EQ(0, run.exitCode) << run.errors;
  EXPECT_NE(std::string::npos, run.output.find("Command: BoxProbe\n"
                                               "\n** Probe box (warning, owner-modal) **\n"
                                               "Replace the drawing?\n"
                                               "[Yes/No/Cancel] <No>: \n"
                                               "box answer 7\n"
                                               "Command: BoxProbe\n"))
      << "Enter takes the default button\n" << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[Yes/No/Cancel] <No>: *Cancel*\nbox answer 2\n")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("focus 1: press 1\n"
                                               "\n** Probe question (no icon, owner-modal) **\n"
                                               "Take the field?\n"
                                               "[OK/Cancel] <OK>: Cancel\n"
                                               "inner box answer 2\n"))
      << run.output;
  EXPECT_NE(std::string::npos,
            run.output.find("[OK/Cancel] <OK>: ok\ninner box answer 1\ndialog result 1 field [ZZ]\n"))
      << "the dialog goes on after its box, and its second OK ends it\n" << run.output;
}

TEST(CadhostDialogs, QueuedTextIsReportedWithItsCommandEcho) {
  TempFolder folder;
  // QueueProbe queues "Frage\n" with echo off. The queued command comes from FixtureApp and takes
  // the script's "n", which it prints as kword RTNORM No.
  const auto queued = Session({"QueueProbe", "n"}).Load(kDialogApp).Load(kFixtureApp).Run(folder);
  EXPECT_NE(std::string::npos, queued.output.find("queued 0\n")) << queued.output;
  EXPECT_NE(std::string::npos, queued.errors.find("cadhost: queued input \"Frage\\n\" (CMDECHO 0, echo off)\n"))
      << queued.errors;
  EXPECT_NE(std::string::npos, queued.output.find("kword RTNORM No")) << "the queued command ran" << queued.output;

  const auto refused =
      Session({"QueueProbe"}).Load(kDialogApp).Arguments({"--refuse-queued-input"}).Run(folder);
  EXPECT_NE(std::string::npos, refused.output.find("queued 2\n")) << refused.output;
  EXPECT_NE(std::string::npos, refused.errors.find("(CMDECHO 0, echo off), refused")) << refused.errors;
}

}  // namespace
