// DeleteFolderTree on real folders and OpenWebBrowser with a stand-in for the desktop's opener.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cadhost/control.h"
#include "test_common/temp_folder.h"
#include "web/web_access.h"

namespace {

namespace fs = std::filesystem;
using test_common::ReadFile;
using test_common::WriteFile;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

void WriteReadOnly(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  fs::permissions(path, fs::perms::owner_read);
}

// Sets a variable of this process; an empty value removes it.
void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  if (value.empty()) unsetenv(name);
  else setenv(name, value.c_str(), 1);
#endif
}

class FolderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.File(name); }
  test_common::TempFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(FolderTest, RemovesNestedFoldersAndReadOnlyFilesButNothingOutside) {
  fs::create_directories(Path("outside"));
  WriteReadOnly(Path("outside/precious.txt"), "keep me");
  WriteFile(Path("outside/file.txt"), "keep me too");

  const std::string tree = Path("work");
  fs::create_directories(tree + "/a/b");
  fs::create_directories(tree + "/empty");
  WriteReadOnly(tree + "/output.xml", "<x/>");
  WriteFile(tree + "/a/output.ddq", "d");
  WriteReadOnly(tree + "/a/b/output.qpd", "q");
#ifndef _WIN32
  // Links into the rest of the disk: removed as links, what they point to survives. POSIX only: making a link
  // on Windows takes a privilege (or developer mode) that a test cannot count on.
  fs::create_directory_symlink(Path("outside"), tree + "/a/to-outside");
  fs::create_symlink(Path("outside/file.txt"), tree + "/to-file");
  fs::create_symlink(Path("nowhere"), tree + "/dangling");
#endif

  EXPECT_NE(DeleteFolderTree(tree.c_str()), 0);
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(ReadFile(Path("outside/precious.txt")), "keep me");
  EXPECT_EQ(ReadFile(Path("outside/file.txt")), "keep me too");
}

TEST_F(FolderTest, WindowsStylePathsWork) {
  fs::create_directories(Path("w/sub"));
  WriteFile(Path("w/sub/f"), "x");
  EXPECT_NE(DeleteFolderTree((dir_ + "\\W").c_str()), 0);  // another letter case, the platform's separator
  EXPECT_FALSE(Exists(Path("w")));
}

TEST_F(FolderTest, NothingToRemoveGivesZero) {
  WriteFile(Path("plain"), "a file, not a folder");
  for (const std::string& path : {std::string(), Path("missing"), Path("plain")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DeleteFolderTree(path.c_str()), 0);
  }
  EXPECT_EQ(DeleteFolderTree(nullptr), 0);
  EXPECT_EQ(ReadFile(Path("plain")), "a file, not a folder");
}

// The stand-in opener appends each address it gets (with the argument count) to a log.
class BrowserTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    log_ = Path("opened.log");
    SetVariable("URL_OPENER_LOG", log_);
    SetVariable("BRONDEL_URL_OPENER", URL_OPENER);
  }
  void TearDown() override {
    SetVariable("BRONDEL_URL_OPENER", "");
    SetVariable("URL_OPENER_LOG", "");
    FolderTest::TearDown();
  }
  // The log once it has `lines` lines (the opener runs on its own; give it up to ten seconds).
  std::string LogWhenItHas(int lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = ReadFile(log_);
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
  // Only the address given afterwards reaches the opener, whole, as one argument.
  const std::string url = "http://127.0.0.1:8790/vexor?action=ljudprog&vxsid=1 2";
  EXPECT_EQ(OpenWebBrowser(url.c_str(), nullptr), 0);
  EXPECT_EQ(LogWhenItHas(1), "1|" + url + "\n");
}

TEST_F(BrowserTest, MissingOpenerGivesMinusOne) {
  SetVariable("BRONDEL_URL_OPENER", Path("no-such-program"));
  EXPECT_EQ(OpenWebBrowser("http://127.0.0.1/", nullptr), -1);
  EXPECT_EQ(ReadFile(log_), "");
}

}  // namespace
