#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "platform/win/error.h"
#include "platform/win/faults.h"
#include "platform/win/files.h"
#include "platform/win/temp_files.h"
#include "platform/win/tick.h"

namespace {

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/temp_files_testXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
  }
  void TearDown() override {
    win::faults::ClearFaults();
    for (const std::string& file : made_) std::remove(file.c_str());
    chmod(folder_.c_str(), 0700);
    rmdir(folder_.c_str());
  }
  std::string folder_;
  std::set<std::string> made_;
};

bool IsEmptyFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

TEST_F(TempFiles, NamesAreUniqueEmptyFilesWithTheShortPrefix) {
  const std::regex shape(folder_ + "/Bro[0-9A-F]{1,4}\\.tmp");
  for (int i = 0; i < 3; ++i) {
    char name[win::MAX_PATH] = {};
    const win::UINT number = win::GetTempFileNameA((folder_ + "/").c_str(), "Brondel", 0, name);
    ASSERT_NE(0u, number);
    EXPECT_TRUE(std::regex_match(name, shape)) << name;
    EXPECT_TRUE(IsEmptyFile(name)) << name;
    EXPECT_TRUE(made_.insert(name).second) << "name given twice: " << name;
  }
  // A fixed tick count makes the numbers start at the same place; the next free one is taken.
  win::faults::FixTickCount(0x12345);
  char first[win::MAX_PATH] = {}, second[win::MAX_PATH] = {};
  EXPECT_EQ(0x2345u, win::GetTempFileNameA(folder_.c_str(), "Brondel", 0, first));
  EXPECT_EQ(folder_ + "\\Bro2345.tmp", first);  // a folder without a trailing separator gets one
  EXPECT_EQ(0x2346u, win::GetTempFileNameA(folder_.c_str(), "Brondel", 0, second));
  made_.insert(folder_ + "/Bro2345.tmp");
  made_.insert(folder_ + "/Bro2346.tmp");
  EXPECT_TRUE(IsEmptyFile(folder_ + "/Bro2346.tmp"));
}

TEST_F(TempFiles, GivenNumberOnlyNamesTheFile) {
  char name[win::MAX_PATH] = {};
  EXPECT_EQ(0xBEEFu, win::GetTempFileNameA((folder_ + "/").c_str(), "ab", 0x1BEEF, name));
  EXPECT_EQ(folder_ + "/abBEEF.tmp", name);
  EXPECT_NE(0, access(name, F_OK));
}

TEST_F(TempFiles, FailuresOfTheTemporaryName) {
  char name[win::MAX_PATH] = {};
  EXPECT_EQ(0u, win::GetTempFileNameA((folder_ + "/missing/").c_str(), "Bro", 0, name));
  EXPECT_EQ(win::ERROR_PATH_NOT_FOUND, win::GetLastError());
  EXPECT_EQ(0u, win::GetTempFileNameA(nullptr, "Bro", 0, name));
  EXPECT_EQ(win::ERROR_INVALID_PARAMETER, win::GetLastError());
  const std::string longFolder = folder_ + "/" + std::string(250, 'x');
  EXPECT_EQ(0u, win::GetTempFileNameA(longFolder.c_str(), "Bro", 7, name));
  EXPECT_EQ(win::ERROR_BUFFER_OVERFLOW, win::GetLastError());

  win::faults::FailCall(win::faults::Call::GetTempFileNameA, 1);
  EXPECT_EQ(0u, win::GetTempFileNameA(folder_.c_str(), "Bro", 0, name));
  EXPECT_EQ(win::ERROR_ACCESS_DENIED, win::GetLastError());
  EXPECT_NE(0u, win::GetTempFileNameA((folder_ + "/").c_str(), "Bro", 0, name));  // the fault was for once
  made_.insert(name);
}

TEST_F(TempFiles, CreateDirectoryAndAccess) {
  const std::string sub = folder_ + "/Sub";
  EXPECT_EQ(-1, win::_access(sub.c_str(), 0));
  EXPECT_EQ(ENOENT, errno);
  ASSERT_NE(0, win::CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(0, win::_access(sub.c_str(), 0));
  EXPECT_EQ(0, win::_access((folder_ + "\\SUB").c_str(), 6));  // separators and letter case as on Windows
  EXPECT_EQ(-1, win::_access(sub.c_str(), 1));
  EXPECT_EQ(EINVAL, errno);

  struct Case {
    std::string path;
    win::DWORD error;
  };
  const Case refused[] = {
      {sub, win::ERROR_ALREADY_EXISTS},
      {folder_ + "/missing/Sub", win::ERROR_PATH_NOT_FOUND},
      {"", win::ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(0, win::CreateDirectoryA(c.path.c_str(), nullptr)) << c.path;
    EXPECT_EQ(c.error, win::GetLastError()) << c.path;
  }
  win::faults::FailCall(win::faults::Call::CreateDirectoryA, 1, true);
  EXPECT_EQ(0, win::CreateDirectoryA((folder_ + "/Other").c_str(), nullptr));
  EXPECT_EQ(0, win::CreateDirectoryA((folder_ + "/Other").c_str(), nullptr));
  EXPECT_EQ(-1, win::_access((folder_ + "/Other").c_str(), 0));
  rmdir(sub.c_str());
}

TEST_F(TempFiles, AnsiNamesBecomeUtf8OnDisk) {
  const std::string ansi = folder_ + "/Gr\xFC\xDF" "e";  // "Grüße" in Windows-1252
  ASSERT_NE(0, win::CreateDirectoryA(ansi.c_str(), nullptr));
  const std::string utf8 = folder_ + "/Gr\xC3\xBC\xC3\x9F" "e";
  struct stat st {};
  EXPECT_EQ(0, stat(utf8.c_str(), &st));
  EXPECT_EQ(0, win::_access(ansi.c_str(), 0));
  rmdir(utf8.c_str());
}

TEST(TickCount, FixedUntilReleased) {
  win::faults::FixTickCount(123);
  EXPECT_EQ(123u, win::GetTickCount());
  win::faults::FixTickCount(0xFFFFFFFFu);
  EXPECT_EQ(0xFFFFFFFFu, win::GetTickCount());
  win::faults::ClearFaults();
  EXPECT_NE(0xFFFFFFFFu, win::GetTickCount());
}

}  // namespace
