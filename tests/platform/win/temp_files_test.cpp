#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/win/error.h"
#include "platform/fault_switchboard.h"
#include "platform/win/files.h"
#include "platform/win/temp_files.h"
#include "platform/win/tick.h"
#include "test_common/temp_folder.h"
#include "test_common/wine.h"

namespace {

namespace fs = std::filesystem;

class TempFiles : public ::testing::Test {
 protected:
  void TearDown() override { faults::ClearAll(); }
  test_common::TempFolder temp_{"temp_files_test"};
  const std::string folder_ = temp_.path();
  std::set<std::string> made_;
};

// Through the port, which reads '\\' as a separator on every platform.
bool IsEmptyFile(const std::string& path) {
  const win::DWORD attributes = win::GetFileAttributesA(path.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES || (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  const win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                            win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return false;
  const win::DWORD size = win::GetFileSize(file, nullptr);
  win::CloseHandle(file);
  return size == 0;
}

// Wine writes the number in lower-case digits where Windows writes upper-case ones; names are found without
// regard to case, so this changes nothing a caller can see.
std::regex::flag_type NumberCase() {
  return test_common::UnderWine() ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript;
}

// The text as a regular expression that matches only itself (Windows paths hold backslashes).
std::string Literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

TEST_F(TempFiles, NamesAreUniqueEmptyFilesWithTheShortPrefix) {
  const std::regex shape(Literal(folder_) + "\\\\Bro[0-9A-F]{1,4}\\.tmp", NumberCase());
  for (int i = 0; i < 3; ++i) {
    char name[win::MAX_PATH] = {};
    const win::UINT number = win::GetTempFileNameA((folder_ + "\\").c_str(), "Brondel", 0, name);
    ASSERT_NE(0u, number);
    EXPECT_TRUE(std::regex_match(name, shape)) << name;
    EXPECT_TRUE(IsEmptyFile(name)) << name;
    EXPECT_TRUE(made_.insert(name).second) << "name given twice: " << name;
  }
#ifndef _WIN32
  // A fixed tick count makes the numbers start at the same place; the next free one is taken. (Windows starts
  // from its clock, which no switch fixes.)
  ASSERT_TRUE(faults::Set("win.GetTickCount:1+=0x12345"));
  char first[win::MAX_PATH] = {}, second[win::MAX_PATH] = {};
  EXPECT_EQ(0x2345u, win::GetTempFileNameA(folder_.c_str(), "Brondel", 0, first));
  EXPECT_EQ(folder_ + "\\Bro2345.tmp", first);  // a folder without a trailing separator gets one
  EXPECT_EQ(0x2346u, win::GetTempFileNameA(folder_.c_str(), "Brondel", 0, second));
  made_.insert(folder_ + "/Bro2345.tmp");
  made_.insert(folder_ + "/Bro2346.tmp");
  EXPECT_TRUE(IsEmptyFile(folder_ + "/Bro2346.tmp"));
#endif
}

TEST_F(TempFiles, GivenNumberOnlyNamesTheFile) {
  char name[win::MAX_PATH] = {};
  EXPECT_EQ(0xBEEFu, win::GetTempFileNameA((folder_ + "\\").c_str(), "ab", 0x1BEEF, name));
  EXPECT_TRUE(std::regex_match(name, std::regex(Literal(folder_ + "\\abBEEF.tmp"), NumberCase()))) << name;
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(TempFiles, FailuresOfTheTemporaryName) {
  char name[win::MAX_PATH] = {};
  EXPECT_EQ(0u, win::GetTempFileNameA((folder_ + "/missing/").c_str(), "Bro", 0, name));
  EXPECT_EQ(win::ERROR_DIRECTORY, win::GetLastError());
#ifndef _WIN32
  // Windows documents no answer for a null folder.
  EXPECT_EQ(0u, win::GetTempFileNameA(nullptr, "Bro", 0, name));
  EXPECT_EQ(win::ERROR_INVALID_PARAMETER, win::GetLastError());
#endif
  const std::string longFolder = folder_ + "/" + std::string(250, 'x');
  EXPECT_EQ(0u, win::GetTempFileNameA(longFolder.c_str(), "Bro", 7, name));
  // Documented for a folder longer than MAX_PATH - 14; Wine 8 answers ERROR_FILENAME_EXCED_RANGE.
  if (!test_common::UnderWine()) {
    EXPECT_EQ(win::ERROR_BUFFER_OVERFLOW, win::GetLastError());
  }

  ASSERT_TRUE(faults::Set("win.GetTempFileNameA"));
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
  // Documented: a mode other than 0, 2, 4 and 6 is refused with EINVAL; Wine's C runtime takes 1 as 0.
  if (!test_common::UnderWine()) {
    EXPECT_EQ(-1, win::_access(sub.c_str(), 1));
    EXPECT_EQ(EINVAL, errno);
  }

  struct Case {
    std::string path;
    win::DWORD error;
  };
  const Case refused[] = {
      {sub, win::ERROR_ALREADY_EXISTS},
      {folder_ + "/missing/Sub", win::ERROR_PATH_NOT_FOUND},
      {"", win::ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(0, win::CreateDirectoryA(c.path.c_str(), nullptr)) << c.path;
    EXPECT_EQ(c.error, win::GetLastError()) << c.path;
  }
  ASSERT_TRUE(faults::Set("win.CreateDirectoryA:1+"));
  EXPECT_EQ(0, win::CreateDirectoryA((folder_ + "/Other").c_str(), nullptr));
  EXPECT_EQ(0, win::CreateDirectoryA((folder_ + "/Other").c_str(), nullptr));
  EXPECT_EQ(-1, win::_access((folder_ + "/Other").c_str(), 0));
}

#ifndef _WIN32
TEST_F(TempFiles, AnsiNamesBecomeUtf8OnDisk) {
  const std::string ansi = folder_ + "/Gr\xFC\xDF" "e";  // "Grüße" in Windows-1252
  ASSERT_NE(0, win::CreateDirectoryA(ansi.c_str(), nullptr));
  const std::string utf8 = folder_ + "/Gr\xC3\xBC\xC3\x9F" "e";
  EXPECT_TRUE(fs::is_directory(utf8));
  EXPECT_EQ(0, win::_access(ansi.c_str(), 0));
}
#endif

TEST(TickCount, PinnedByItsSwitchUntilCleared) {
  ASSERT_TRUE(faults::Set("win.GetTickCount:1+=123"));
  EXPECT_EQ(123u, win::GetTickCount());
  ASSERT_TRUE(faults::Set("win.GetTickCount:1+=0xFFFFFFFF"));
  EXPECT_EQ(0xFFFFFFFFu, win::GetTickCount());
  faults::ClearAll();
  EXPECT_NE(0xFFFFFFFFu, win::GetTickCount());
}

}  // namespace
