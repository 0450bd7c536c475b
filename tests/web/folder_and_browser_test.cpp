// DeleteFolderTree on real folders and OpenWebBrowser with a stand-in URL opener.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "cadhost/control.h"
#include "web/web_access.h"
#include "test_common/temp_folder.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

class FolderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  test_common::TempFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(FolderTest, RemovesNestedFoldersAndReadOnlyFilesButNothingOutside) {
  // Outside the tree: a folder and a file that links inside point to; both must survive untouched.
  ASSERT_EQ(mkdir(Path("outside").c_str(), 0755), 0);
  Write(Path("outside/precious.txt"), "keep me", 0444);
  Write(Path("outside/file.txt"), "keep me too");

  const std::string tree = Path("work");
  ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/a/b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((tree + "/empty").c_str(), 0755), 0);
  Write(tree + "/output.xml", "<x/>", 0444);
  Write(tree + "/a/output.ddq", "d");
  Write(tree + "/a/b/output.qpd", "q", 0400);
  ASSERT_EQ(symlink(Path("outside").c_str(), (tree + "/a/to-outside").c_str()), 0);
  ASSERT_EQ(symlink(Path("outside/file.txt").c_str(), (tree + "/to-file").c_str()), 0);
  ASSERT_EQ(symlink(Path("nowhere").c_str(), (tree + "/dangling").c_str()), 0);

  EXPECT_NE(DeleteFolderTree(tree.c_str()), 0);
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(Read(Path("outside/precious.txt")), "keep me");
  EXPECT_EQ(Read(Path("outside/file.txt")), "keep me too");
}

TEST_F(FolderTest, WindowsStylePathsWork) {
  ASSERT_EQ(mkdir(Path("w").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("w/sub").c_str(), 0755), 0);
  Write(Path("w/sub/f"), "x");
  EXPECT_NE(DeleteFolderTree((dir_ + "\\W").c_str()), 0);  // another letter case, the platform's separator
  EXPECT_FALSE(Exists(Path("w")));
}

TEST_F(FolderTest, NothingToRemoveGivesZero) {
  Write(Path("plain"), "a file, not a folder");
  for (const std::string& path : {std::string(), Path("missing"), Path("plain")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DeleteFolderTree(path.c_str()), 0);
  }
  EXPECT_EQ(DeleteFolderTree(nullptr), 0);
  EXPECT_EQ(Read(Path("plain")), "a file, not a folder");
}

// The stand-in opener appends each address it gets (with the argument count) to a log.
class BrowserTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    log_ = Path("opened.log");
    const std::string script = Path("opener.sh");
    Write(script, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log_ + "'\n", 0755);
    setenv("BRONDEL_URL_OPENER", script.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("BRONDEL_URL_OPENER");
    FolderTest::TearDown();
  }
  // The log once it has `lines` lines (the opener runs on its own; give it up to ten seconds).
  std::string LogWhenItHas(int lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = Read(log_);
      if (std::count(text.begin(), text.end(), '\n') >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  }
  std::string log_;
  cadhost::PrintCapture printed_;
};

TEST_F(BrowserTest, EmptyAddressIsRefusedWithoutAskingTheShell) {
  EXPECT_EQ(OpenWebBrowser("", nullptr), -1);
  EXPECT_EQ(OpenWebBrowser(nullptr, nullptr), -1);
  EXPECT_EQ(printed_.text(), "Brondel Vexor plugin: OpenWebBrowser: Wrong parameter Url is empty.\n"
                             "Brondel Vexor plugin: OpenWebBrowser: Wrong parameter Url is empty.\n");
  // Only the address given afterwards reaches the opener.
  const std::string url = "http://127.0.0.1:8790/vexor?action=ljudprog&vxsid=1 2";
  EXPECT_EQ(OpenWebBrowser(url.c_str(), nullptr), 0);
  EXPECT_EQ(LogWhenItHas(1), "1|" + url + "\n");
}

TEST_F(BrowserTest, MissingOpenerGivesMinusOne) {
  setenv("BRONDEL_URL_OPENER", Path("no-such-program").c_str(), 1);
  EXPECT_EQ(OpenWebBrowser("http://127.0.0.1/", nullptr), -1);
}

}  // namespace
