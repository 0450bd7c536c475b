// Modal dialogs and queued command text in the cadhost program, as a script answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_common/cadhost_session.h"

namespace {

using test_common::CadhostSession;
using test_common::TempFolder;

const std::string kDialogApp = std::string(CADHOST_FIXTURE_DIR) + "/DialogApp.arx";
const std::string kFixtureApp = std::string(CADHOST_FIXTURE_DIR) + "/FixtureApp.arx";

TEST(CadhostDialogs, TheScriptAnswersTheDialog) {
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
    TempFolder folder;
    std::vector<std::string> script = {"DialogProbe"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    const auto run = CadhostSession(script).Load(kDialogApp).Run(folder);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find(c.printed)) << c.printed << "\n" << run.output;
  }
}

TEST(CadhostDialogs, TheDialogIsShownWithItsItems) {
  TempFolder folder;
  const auto run = CadhostSession({"DialogProbe", "wrong", "press 1"}).Load(kDialogApp).Run(folder);
  EXPECT_NE(std::string::npos, run.output.find("** Dialog \"Probe\" (PROBE_DIALOG) **\n"
                                               "  [1] button \"OK\" (default)\n"
                                               "  [2] button \"Cancel\"\n"
                                               "  [1102] edit \"BRON1\" (at most 12 characters)\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("Answer set <item id> <text>, press <item id>, close, Enter or ^C."))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find(", focus 1: ")) << "the focus starts on the first tab stop";
}

TEST(CadhostDialogs, QueuedTextIsReportedWithItsCommandEcho) {
  TempFolder folder;
  const auto queued = CadhostSession({"QueueProbe", "n"}).Load(kDialogApp).Load(kFixtureApp).Run(folder);
  EXPECT_NE(std::string::npos, queued.output.find("queued 0\n")) << queued.output;
  EXPECT_NE(std::string::npos, queued.errors.find("cadhost: queued input \"Frage\\n\" (CMDECHO 0, echo off)\n"))
      << queued.errors;
  EXPECT_NE(std::string::npos, queued.output.find("kword RTNORM No")) << "the queued command ran" << queued.output;

  const auto refused =
      CadhostSession({"QueueProbe"}).Load(kDialogApp).Arguments({"--refuse-queued-input"}).Run(folder);
  EXPECT_NE(std::string::npos, refused.output.find("queued 2\n")) << refused.output;
  EXPECT_NE(std::string::npos, refused.errors.find("(CMDECHO 0, echo off), refused")) << refused.errors;
}

}  // namespace
