// The cadhost program run as a real process with script files.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "test_common/cadhost_session.h"
#include "test_host.h"

namespace {

using cadhost_test::HostPath;
using cadhost_test::Session;
using test_common::TempFolder;

// The module every test passes with --load. As the transcripts show, its loading prints "fixture:
// message 1" and its unloading prints "fixture: message 2".
const std::string kFixtureApp = std::string(CADHOST_FIXTURE_DIR) + "/FixtureApp.arx";

TEST(CadhostProgram, ScriptTranscriptIsExactlyWhatWasPrinted) {
  TempFolder folder;
  // Each line answers the next prompt. "frage" runs the command, and "y", "2", "1,2,3" and "hi
  // there" answer its four prompts. "^C" cancels at any prompt. QUIT ends the session, so the last
  // "frage" never runs and the transcript ends with the unload message.
  const auto run = Session({"frage", "y", "2", "1,2,3", "hi there", "_frage", "ASKALL", "^C", "nosuch",
                                   "^C", "", "QUIT", "frage"})
      .Load(kFixtureApp)
      .Run(folder);
  EXPECT_EQ(run.exitCode, 0);
  // "_frage" shows that a leading underscore is not stripped. The "^C" in ASKALL's first prompt
  // gives RTCAN and ends the command. At the Command prompt it prints only *Cancel*, and the empty
  // line echoes a bare prompt.
  EXPECT_EQ(run.output,
            "fixture: message 1\n"
            "Command: frage\n"
            "Continue? [Yes/No]: y\n"
            "kword RTNORM Yes\n"
            "Real: 2\n"
            "real RTNORM 2\n"
            "Point: 1,2,3\n"
            "point RTNORM 1,2,3\n"
            "Text: hi there\n"
            "text RTNORM [hi there]\n"
            "Command: _frage\n"
            "Unknown command \"_FRAGE\".\n"
            "Command: ASKALL\n"
            "Continue? [Yes/No]: *Cancel*\n"
            "kword RTCAN -\n"
            "command cancelled\n"
            "Command: nosuch\n"
            "Unknown command \"NOSUCH\".\n"
            "Command: *Cancel*\n"
            "Command: \n"
            "Command: QUIT\n"
            "fixture: message 2\n");
}

TEST(CadhostProgram, ScriptEndingInsideAPromptEndsTheCommandAsEscape) {
  TempFolder folder;
  // "n" answers the first prompt. The script then runs out at the Real prompt, which is taken as a
  // cancel (RTCAN 0). One more empty Command prompt follows before the unload.
  const auto run = Session({"askall", "n"}).Load(kFixtureApp).Run(folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            "fixture: message 1\n"
            "Command: askall\n"
            "Continue? [Yes/No]: n\n"
            "kword RTNORM No\n"
            "Real: *Cancel*\n"
            "real RTCAN 0\n"
            "command cancelled\n"
            "Command: \n"
            "fixture: message 2\n");
}

// A module given with --load that does not load ends the program with status 2 before the script runs, as a
// drawing that does not open does; the applications loaded before it are unloaded.
TEST(CadhostProgram, ABadModuleAtStartEndsTheProgramBeforeTheScript) {
  TempFolder folder;
  test_common::WriteFile(folder.path() + "/Text.arx", "not a library\n");
  // A fixture library that loads but is refused as an application, so its message differs from the
  // two "cannot load" cases.
  const std::string noEntry = std::string(CADHOST_FIXTURE_DIR) + "/NoEntry.arx";
  struct Case {
    std::string module;
    std::string reason;
  };
  // A text file and a missing file fail the same way, with "cannot load" and the host's form of
  // the path.
  const Case cases[] = {
      {folder.path() + "/Text.arx", "cannot load \"" + HostPath(folder.path() + "/Text.arx") + "\""},
      {noEntry, "\"" + HostPath(noEntry) + "\" is not an application"},
      {folder.path() + "/Missing.arx", "cannot load \"" + HostPath(folder.path() + "/Missing.arx") + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // The fixture app is loaded first, so its load and unload messages show that applications
    // loaded before the bad one are unloaded when the program ends.
    const auto run = Session({"arx", "?"}).Load(kFixtureApp).Load(c.module).Run(folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("cadhost: cannot load the application \"" + HostPath(c.module) + "\"\n"),
              std::string::npos)
        << run.errors;
    // The script's "arx ?" would echo "Command:", so its absence shows the script never started.
    EXPECT_EQ(run.output.find("Command:"), std::string::npos) << "the script ran: " << run.output;
    EXPECT_NE(run.output.find("fixture: message 1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("fixture: message 2\n"), std::string::npos) << "not unloaded: " << run.output;
  }
}

TEST(CadhostProgram, ABadModuleLoadedByTheScriptIsReportedAndTheSessionGoesOn) {
  TempFolder folder;
  // Here the missing module comes from the script's "arx load", so the failure is only printed.
  // The exit code stays 0, and the later "arx ?" still lists the fixture app.
  const auto run = Session({"arx", "load", HostPath(folder.path() + "/Missing.arx"), "arx", "?"})
      .Load(kFixtureApp)
      .Run(folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("cannot load \"" + HostPath(folder.path() + "/Missing.arx") + "\""), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\nFixtureApp.arx - unlocked\n"), std::string::npos) << run.output;
}

TEST(CadhostProgram, ArxListsAndUnloadsApplications) {
  TempFolder folder;
  // "arx c" lists commands by group, and "arx u" unloads the fixture app. After that, "arx
  // commands" lists only the ACAD group, "frage" is unknown, and the second unload reports that
  // the app is not loaded.
  const auto run = Session({"arx", "c", "arx", "u", "FixtureApp.arx", "arx", "commands", "frage", "arx", "u",
                                   "FixtureApp.arx"})
      .Load(kFixtureApp)
      .Run(folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("FIXTURE_CMDS: AskAll (Frage)\nACAD: ARX (ARX)\nACAD: QUIT (QUIT)\n"), std::string::npos)
      << run.output;
  // The unload message of the app comes before the host's own report of success.
  EXPECT_NE(run.output.find("fixture: message 2\nFixtureApp.arx successfully unloaded.\n"), std::string::npos);
  EXPECT_NE(run.output.find("commands\nACAD: ARX (ARX)\nACAD: QUIT (QUIT)\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Unknown command \"FRAGE\"."), std::string::npos);
  EXPECT_NE(run.output.find("\"FixtureApp.arx\" is not loaded"), std::string::npos);
}

// Without a script the host reads its standard input on a thread of its own; input that ends at once ends the
// session, and the reading thread with it.
TEST(CadhostProgram, TypedInputThatEndsAtOnceEndsTheSession) {
  // No arguments and no environment changes. The 120-second limit only keeps a hanging host from
  // hanging the test.
  const auto run = cadhost_test::TestHost().Run({}, {}, std::chrono::seconds(120));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(run.timedOut);
  // Only one prompt is printed before the input ends the session.
  EXPECT_EQ(run.output, "Command: \n");
}

TEST(CadhostProgram, BadArgumentsAreRefusedWithAReason) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--load"}, "--load needs MODULE"},
      {{"--release", "21"}, "--release takes 22 or 23"},
  };
  for (const Case& c : cases) {
    // Session() with no lines still writes an empty script, and --script comes before these
    // arguments. For example, "--load" ends up as the last argument and has no module after it.
    const auto run = Session().Arguments(c.arguments).Run(folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    // Refused arguments write nothing to standard output, only the reason to standard error.
    EXPECT_EQ(run.output, "");
  }
}

}  // namespace
