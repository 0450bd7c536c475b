// Paths of the win port in the ANSI code page (Windows-1252) on a file system that names files in UTF-8:
// converted in both directions at the port's edge, letter case ignored for accented letters too, and a
// name the code page cannot hold never spelt as another file's name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#ifdef _WIN32
#include "wide_calls.h"
#else
#include "platform/posix/library_loading.h"
#include "platform/posix/posix_path.h"
#endif
#include "platform/win/current_directory.h"
#include "platform/win/environment.h"
#include "platform/win/error.h"
#include "platform/win/files.h"
#include "platform/win/folders.h"
#include "platform/win/library.h"
#include "platform/win/module.h"
#include "test_common/temp_folder.h"

namespace {

using namespace win;
namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kSeparator = "/";
#endif

// A path given in UTF-8, as the file system names it.
fs::path OnDisk(const std::string& utf8) { return fs::u8path(utf8); }

// Sets (or, with null, removes) an environment variable to a UTF-8 value, as the process's outside sees it.
void SetUtf8Variable(const char* name, const char* utf8) {
#ifdef _WIN32
  wide_calls::SetVariable(name, utf8);
#else
  if (utf8 == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, utf8, 1);
  }
#endif
}

// Windows marks a file it has just made for archiving (and Wine marks every file); POSIX has no such mark.
DWORD WithoutArchive(DWORD attributes) {
  constexpr DWORD kArchive = 0x20;
  return (attributes & ~kArchive) != 0 ? attributes & ~kArchive : FILE_ATTRIBUTE_NORMAL;
}

// "Büro Ä€" on the file system (UTF-8) and in the ANSI code page.
const std::string kUtf8Folder = "B\xC3\xBCro \xC3\x84\xE2\x82\xAC";
const std::string kAnsiFolder = "B\xFCro \xC4\x80";
// "Бюро": no character of it is in the ANSI code page.
const std::string kForeignFolder = "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE";
// "Ābc": the code page lacks "Ā", for which Windows' conversion would put the look-alike "A" (another name).
const std::string kLookAlikeFolder = "\xC4\x80" "bc";

class AnsiPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::create_directory(OnDisk(dir_ + "/" + kUtf8Folder)));
    ASSERT_TRUE(fs::create_directory(OnDisk(dir_ + "/" + kForeignFolder)));
    ASSERT_TRUE(fs::create_directory(OnDisk(dir_ + "/" + kLookAlikeFolder)));
    cwd_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(cwd_); }
  test_common::TempFolder folder_{"ansi_paths_test."};
  const std::string dir_ = folder_.path();
  fs::path cwd_;
};

TEST_F(AnsiPathsTest, FilesAndFoldersNamedInTheCodePageAreTheUtf8OnesOnDisk) {
  // Another letter case for the accented letters, as the loader's upper-cased paths have them.
  for (const std::string& folder : {kAnsiFolder, std::string("B\xDCRO \xE4\x80")}) {
    SCOPED_TRACE(folder);
    const std::string file = dir_ + "\\" + folder + "\\Stra\xDF" "e.txt";  // "Straße.txt"
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_TRUE(fs::exists(OnDisk(dir_ + "/" + kUtf8Folder + "/Stra\xC3\x9F" "e.txt")));
    EXPECT_EQ(WithoutArchive(GetFileAttributesA(file.c_str())), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(fs::exists(OnDisk(dir_ + "/" + kUtf8Folder + "/Stra\xC3\x9F" "e.txt")));
  }
}

TEST_F(AnsiPathsTest, NamesComeOutInTheCodePageOrNotAtAll) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((dir_ + "\\*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::set<std::string> names;
  for (bool more = true; more; more = FindNextFileA(find, &data)) names.insert(data.cFileName);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  // The foreign folder as the platform lists it; that name is refused, so it opens nothing else.
  EXPECT_EQ(names, (std::set<std::string>{".", "..", kAnsiFolder, "????", "?bc"}));
#ifndef _WIN32  // '?' is no character of a Windows file name
  fs::create_directory(dir_ + "/????");
#endif
  const struct {
    bool ok;
    DWORD error;
  } uses[] = {
      {GetFileAttributesA((dir_ + "\\????").c_str()) != INVALID_FILE_ATTRIBUTES, GetLastError()},
      {RemoveDirectoryA((dir_ + "\\????").c_str()) != 0, GetLastError()},
      {SetCurrentDirectoryA((dir_ + "\\????").c_str()) != 0, GetLastError()},
      {CreateFileA((dir_ + "\\????\\new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                   nullptr) != INVALID_HANDLE_VALUE,
       GetLastError()},
  };
  for (const auto& use : uses) {
    EXPECT_FALSE(use.ok);
    EXPECT_EQ(use.error, ERROR_INVALID_NAME);
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::is_empty(dir_ + "/????")) << "the folder really named so is untouched";
#endif

  char buffer[4096];
  ASSERT_TRUE(SetCurrentDirectoryA((dir_ + "\\" + kAnsiFolder).c_str()));
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer, length), dir_ + kSeparator + kAnsiFolder);

  for (const std::string& foreign : {kForeignFolder, kLookAlikeFolder}) {
    fs::current_path(OnDisk(dir_ + "/" + foreign));
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u) << foreign;
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION) << foreign;
  }
}

TEST_F(AnsiPathsTest, TemporaryFolderInTheCodePageOrAFailure) {
#ifdef _WIN32
  const char* variable = "TMP";
#else
  const char* variable = "TMPDIR";
#endif
  const char* saved = std::getenv(variable);
  const std::string keep = saved ? saved : "";
  char buffer[4096];
  SetUtf8Variable(variable, (dir_ + kSeparator + kUtf8Folder).c_str());
  EXPECT_EQ(std::string(buffer, GetTempPathA(sizeof buffer, buffer)), dir_ + kSeparator + kAnsiFolder + kSeparator);
  SetUtf8Variable(variable, (dir_ + kSeparator + kForeignFolder).c_str());
  EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  SetUtf8Variable(variable, saved ? keep.c_str() : nullptr);
}

TEST(AnsiEnvironment, ValuesComeInTheCodePageWithQuestionMarksForWhatItLacks) {
  struct Case {
    std::string utf8, ansi;
  } cases[] = {{"C:\\Gemeinsame Dat\xC3\xA9n", "C:\\Gemeinsame Dat\xE9n"}, {kForeignFolder, "????"}, {"", ""}};
  for (const Case& c : cases) {
    SetUtf8Variable("ANSI_PATHS_TEST_VALUE", c.utf8.c_str());
    char buffer[64] = "untouched";
    const DWORD length = GetEnvironmentVariableA("ANSI_PATHS_TEST_VALUE", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), c.ansi) << c.utf8;
    EXPECT_EQ(GetEnvironmentVariableA("ANSI_PATHS_TEST_VALUE", nullptr, 0), c.ansi.size() + 1) << "the size needed";
  }
  SetUtf8Variable("ANSI_PATHS_TEST_VALUE", nullptr);
  EXPECT_EQ(GetEnvironmentVariableA("ANSI_PATHS_TEST_VALUE", nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST_F(AnsiPathsTest, LibrariesLoadFromAnAccentedFolderAndTellTheirPathInTheCodePage) {
#ifdef _WIN32
  const std::string library = LIBRARY_SAMPLE;
#else
  const std::string library = std::string(BRONDEL_DEPLOY_DIR) + "/Vivev640.dll";
#endif
  fs::copy_file(library, OnDisk(dir_ + "/" + kUtf8Folder + "/Vivev640.dll"));
  fs::copy_file(library, OnDisk(dir_ + "/" + kForeignFolder + "/Vivev640.dll"));

  const std::string upper = dir_ + "\\B\xDCRO \xC4\x80\\VIVEV640.DLL";  // as the loader upper-cases it
  HMODULE module = LoadLibraryA(upper.c_str());
  ASSERT_NE(module, nullptr) << LastLoadLibraryErrorText();
  char path[4096];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
#ifdef _WIN32  // Windows tells the path as it was loaded
  EXPECT_EQ(std::string(path, length), upper);
#else  // the POSIX side tells the file's own name
  EXPECT_EQ(std::string(path, length), dir_ + "/" + kAnsiFolder + "/Vivev640.dll");
#endif
  EXPECT_EQ(GetModuleHandleA("vivev640.DLL"), module);
  EXPECT_TRUE(FreeLibrary(module));

  // Loaded by a host that has the wide name: found, but its path cannot be told in the code page.
#ifdef _WIN32
  module = static_cast<HMODULE>(wide_calls::LoadLibraryUtf8(dir_ + "/" + kForeignFolder + "/Vivev640.dll"));
#else
  module = posix::LoadLibraryAtPosixPath(dir_ + "/" + kForeignFolder + "/Vivev640.dll");
#endif
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetModuleFileNameA(module, path, sizeof path), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_TRUE(FreeLibrary(module));
}

#ifndef _WIN32  // the POSIX side's own conversion of names between the file system and the code page
TEST(AnsiText, ConvertsBothWaysAndRefusesWhatTheCodePageLacks) {
  struct Case {
    std::string utf8;
    bool representable;
    std::string ansi;
  } cases[] = {
      {"plain", true, "plain"},
      {"\xC3\xBC\xE2\x82\xAC\xC5\x92", true, "\xFC\x80\x8C"},  // ü € Œ
      {"\xC2\x81", true, "\x81"},                              // a byte the code page leaves unassigned
      {"\xD0\x91", false, ""},                                 // Cyrillic
      {"\xF0\x9F\x98\x80", false, ""},                         // beyond the basic plane
      {"\xFF", false, ""},                                     // not UTF-8 at all
  };
  for (const Case& c : cases) {
    std::string ansi = "untouched";
    EXPECT_EQ(posix::AnsiFromUtf8(c.utf8, &ansi), c.representable) << c.utf8;
    if (c.representable) {
      EXPECT_EQ(ansi, c.ansi) << c.utf8;
      EXPECT_EQ(posix::Utf8FromAnsi(ansi.c_str()), c.utf8) << c.utf8;
    } else {
      EXPECT_EQ(ansi, "untouched") << c.utf8;
    }
  }
}

TEST(AnsiText, LetterCaseIsIgnoredForTheCodePagesLetters) {
  struct Case {
    std::string first, second;
    bool same;
  } cases[] = {
      {"B\xC3\xBCro", "B\xC3\x9CRO", true},       // ü Ü
      {"\xC5\x93\xC5\xA1", "\xC5\x92\xC5\xA0", true},  // œš ŒŠ
      {"\xC3\xBF", "\xC5\xB8", true},             // ÿ Ÿ
      {"\xC3\xB7", "\xC3\x97", false},            // ÷ and × are no letters
      {"B\xC3\xBCro", "Buro", false},
      {"a", "ab", false},
  };
  for (const Case& c : cases) EXPECT_EQ(posix::SameNameIgnoringCase(c.first, c.second), c.same) << c.first;
}
#endif

}  // namespace
