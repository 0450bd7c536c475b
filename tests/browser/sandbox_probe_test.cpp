#include "browser/gtk/sandbox_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace browser {
namespace {

// A stand-in for the sandbox tool: a shell script with the given body, made executable.
std::string FakeTool(const std::string& name, const std::string& body) {
  const std::filesystem::path folder = std::filesystem::path(BRONDEL_BINARY_DIR) / "tests" / "sandbox_probe";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

// The sandbox goes on only when the trial run ends well; every other outcome keeps it off, so that the engine
// never aborts the program.
TEST(SandboxProbeTest, OnlyATrialThatEndsWellTurnsTheSandboxOn) {
  struct Case {
    const char* name;
    std::string tool;
    bool canRun;
  };
  const Case cases[] = {
      {"missing", std::string(BRONDEL_BINARY_DIR) + "/tests/sandbox_probe/no_such_tool", false},
      {"fails", FakeTool("fails", "echo 'No permissions to create new namespace' >&2; exit 1"), false},
      {"killed", FakeTool("killed", "kill -SEGV $$"), false},
      {"hangs", FakeTool("hangs", "exec sleep 60"), false},
      // Runs the program it is given last, as the real tool does inside its namespaces.
      {"runs", FakeTool("runs", "for last; do :; done; exec \"$last\""), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebProcessSandboxCanRun(c.tool), c.canRun) << c.name;
  }
}

// The trial runs beside the program's start; a program that ends its start-up without asking for the answer
// (no display, for instance) leaves no trial behind.
TEST(SandboxProbeTest, ATrialNeverAskedForIsKilled) {
  const std::string pidFile = std::string(BRONDEL_BINARY_DIR) + "/tests/sandbox_probe/hanging.pid";
  std::filesystem::remove(pidFile);
  const std::string tool = FakeTool("hangs_with_pid", "echo $$ > '" + pidFile + "'; exec sleep 60");
  pid_t pid = 0;
  {
    SandboxTrial trial(tool);
    for (int waited = 0; pid == 0 && waited < 100; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream(pidFile) >> pid;
    }
    ASSERT_GT(pid, 0) << "the trial did not start";
    ASSERT_EQ(kill(pid, 0), 0) << "the trial should still be running";
  }
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "the trial outlived its owner";
}

}  // namespace
}  // namespace browser
