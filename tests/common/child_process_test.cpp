// The shared process and folder helpers, with this test program relaunched as the child: the variable
// TEST_COMMON_CHILD_ROLE makes it play a role instead of running the tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_common/child_process.h"
#include "test_common/temp_folder.h"

namespace {

// Runs before main when the program is started as a child.
struct ChildRole {
  // Built as a global object, so it runs during static initialization. When a role is set, it ends
  // the process before any test runs. With no role it returns, and the tests start normally.
  ChildRole() {
    const char* role = std::getenv("TEST_COMMON_CHILD_ROLE");
    if (role == nullptr) return;
    if (std::strcmp(role, "talk") == 0) {
      std::fputs("to output\n", stdout);
      std::fputs("to errors\n", stderr);
      const char* removed = std::getenv("TEST_COMMON_REMOVED");
      std::printf("removed=%s\n", removed ? removed : "(none)");
      // _exit skips stdio's flushing, so every stream is flushed here or the parent would read
      // nothing. Exit code 3 is the value the first test expects.
      std::fflush(nullptr);
      ::_exit(3);
    }
    if (std::strcmp(role, "hang") == 0) {
      // Flushed at once so the parent sees "waiting" while this process blocks. The pause loop
      // then waits until a signal ends it.
      std::fputs("waiting\n", stdout);
      std::fflush(stdout);
      for (;;) ::pause();
    }
    // A signal the sanitizers leave alone, so the end looks the same in every build.
    if (std::strcmp(role, "signal") == 0) ::raise(SIGTERM);
    ::_exit(99);
  }
} childRole;

// Reads the Linux link to the running executable, so each test relaunches this same program as its
// child.
std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(RunProgram, GivesOutputErrorsExitCodeAndTheChangedEnvironment) {
  ::setenv("TEST_COMMON_REMOVED", "present", 1);
  const test_common::ProgramRun run =
      test_common::RunProgram(Self(), {}, {{"TEST_COMMON_CHILD_ROLE", "talk"}, {"TEST_COMMON_REMOVED", ""}});
  ::unsetenv("TEST_COMMON_REMOVED");
  EXPECT_EQ(run.startError, "");
  // Standard error is kept apart, so only the output stream holds the removed= line.
  EXPECT_EQ(run.output, "to output\nremoved=(none)\n");
  EXPECT_EQ(run.errors, "to errors\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_FALSE(run.timedOut);
}

TEST(ChildProcess, AProgramPastItsTimeIsKilledAndSaysSo) {
  test_common::ChildProcess child(Self(), {}, {{"TEST_COMMON_CHILD_ROLE", "hang"}});
  // Waiting for the first line makes the kill hit a child that has already written, so the test
  // can check that its output survives the timeout.
  ASSERT_TRUE(child.ReadOutputUntil([](const std::string& text) { return text == "waiting\n"; },
                                    std::chrono::seconds(30)));
  // The 200 ms bound ends a child that never exits, so it is killed with SIGKILL and has no exit
  // code.
  const test_common::ProgramRun run = child.Finish(std::chrono::milliseconds(200));
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.output, "waiting\n") << "what it wrote before is kept";
}

TEST(RunProgram, ASignalAndAMissingProgramAreToldApart) {
  const test_common::ProgramRun ended = test_common::RunProgram(Self(), {}, {{"TEST_COMMON_CHILD_ROLE", "signal"}});
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.exitCode, -1);
  EXPECT_FALSE(ended.timedOut);

  // A program that does not exist shows up as a start error naming its path, not as an exit code
  // or a signal.
  const test_common::ProgramRun missing = test_common::RunProgram("/nonexistent/program", {"a"});
  EXPECT_NE(missing.startError.find("/nonexistent/program"), std::string::npos) << missing.startError;
  EXPECT_EQ(missing.exitCode, -1);
}

TEST(ChildProcess, ReadsUntilTheOutputSaysEnoughThenStops) {
  test_common::ChildProcess child(Self(), {}, {{"TEST_COMMON_CHILD_ROLE", "hang"}});
  ASSERT_TRUE(child.started()) << child.startError();
  EXPECT_TRUE(child.ReadOutputUntil([](const std::string& text) { return text == "waiting\n"; },
                                    std::chrono::seconds(30)));
  // "waiting\n" is exactly 8 characters, so this predicate stays false unless more output arrives,
  // and the read gives up after 200 ms.
  EXPECT_FALSE(child.ReadOutputUntil([](const std::string& text) { return text.size() > 8; },
                                     std::chrono::milliseconds(200)))
      << "nothing more comes";
  // Stop sends the given signal itself, so the run records SIGTERM and no timeout.
  const test_common::ProgramRun run = child.Stop(SIGTERM);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_FALSE(run.timedOut);
}

TEST(TempFolder, GoesWithWhatATestMadeReadOnly) {
  std::string path;
  {
    // A name with spaces and escaped bytes checks that the created path keeps the given text.
    test_common::TempFolder folder("common test \xC3\xA9 ");
    path = folder.path();
    EXPECT_NE(path.find("common test \xC3\xA9 "), std::string::npos);
    test_common::MakeFolders(folder.File("locked/inner"));
    test_common::WriteFile(folder.File("locked/inner/file.txt"), "x");
    // No entry can be removed from a 0555 folder, so the folder's cleanup has to cope with these
    // read-only levels.
    ASSERT_EQ(::chmod(folder.File("locked/inner/file.txt").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.File("locked/inner").c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.File("locked").c_str(), 0555), 0);
    EXPECT_EQ(test_common::ReadFile(folder.File("locked/inner/file.txt")), "x");
  }
  // Leaving the scope destroys the folder, which must remove the whole tree despite the locked
  // folders.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
