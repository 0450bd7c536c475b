// The files and shell pieces of the win port on a real temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win.h"
#include "test_common/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace win;

// Windows gives a file it has just made the archive attribute (changed since the last backup); POSIX has no
// such mark. The attributes compared leave it out.
DWORD WithoutArchive(DWORD attributes) {
  constexpr DWORD kArchive = 0x20;
  return (attributes & ~kArchive) != 0 ? attributes & ~kArchive : FILE_ATTRIBUTE_NORMAL;
}

class WinFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test_common::TempFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(WinFilesTest, CreateAlwaysTruncatesAndNoSharingKeepsOthersOut) {
  Write(Path("f.txt"), "old contents");
  // Written the platform's way: backslashes and another letter case in the name.
  const std::string windowsPath = dir_ + "\\F.TXT";
  HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  HANDLE second = CreateFileA(Path("f.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "new", 3, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(Read(Path("f.txt")), "new");
}

TEST_F(WinFilesTest, CreateFailsForMissingFoldersFoldersAndUnwritableFolders) {
  const std::string missing = Path("no/such/file");
  EXPECT_EQ(CreateFileA(missing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(dir_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
#ifndef _WIN32  // the folder's mode bits; Windows has access lists instead
  if (geteuid() != 0) {  // root writes anywhere
    ASSERT_EQ(mkdir(Path("locked").c_str(), 0555), 0);
    EXPECT_EQ(CreateFileA(Path("locked/f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
#endif
}

#ifndef _WIN32  // a full device (/dev/full) and links made by anybody are POSIX's
// Written data may reach the device only later, as with the platform's cache; the failure then comes from the
// next call that writes it out, and the handle stays failed.
TEST_F(WinFilesTest, WriteOnAFullDeviceReportsDiskFullAtTheLatestOnClosing) {
  const std::string big(1 << 20, 'x');
  DWORD written = 99;
  HANDLE h = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, big.data(), static_cast<DWORD>(big.size()), &written, nullptr)) << "too big to hold";
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);

  h = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(h, "abc", 3, &written, nullptr)) << "held for later";
  EXPECT_FALSE(FlushFileBuffers(h));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_FALSE(WriteFile(h, "d", 1, &written, nullptr)) << "the handle stays failed";
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);

  h = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(h, "abc", 3, &written, nullptr));
  EXPECT_FALSE(CloseHandle(h)) << "closing writes out what was held";
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_FALSE(CloseHandle(h)) << "and closes the handle all the same";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

#endif

TEST_F(WinFilesTest, ReadOnlyFileIsRefusedUntilMadeWritable) {
  Write(Path("ro.txt"), "x");
  ASSERT_TRUE(SetFileAttributesA(Path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine reports the archive mark on every file, also after it was cleared here.
  EXPECT_EQ(WithoutArchive(GetFileAttributesA(Path("ro.txt").c_str())), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA(Path("ro.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetFileAttributesA(Path("ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA(Path("ro.txt").c_str()));
  EXPECT_EQ(GetFileAttributesA(Path("ro.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The read-only attribute is not honoured on folders: what is in one can still be made and removed, and the
// folder itself removed once empty.
TEST_F(WinFilesTest, ReadOnlyFolderStaysWritable) {
  ASSERT_TRUE(CreateDirectoryA(Path("folder").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesA(Path("folder").c_str(), FILE_ATTRIBUTE_READONLY));
#ifndef _WIN32  // root writes anywhere, so the folder's own permission tells
  EXPECT_NE(std::filesystem::status(Path("folder")).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
#endif
  Write(Path("folder/made.txt"), "x");
  EXPECT_EQ(Read(Path("folder/made.txt")), "x");
  EXPECT_TRUE(DeleteFileA(Path("folder/made.txt").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(Path("folder").c_str()));
  EXPECT_EQ(GetFileAttributesA(Path("folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

#ifndef _WIN32
TEST_F(WinFilesTest, LinksAreRemovedThemselvesAndTheirTargetsKept) {
  ASSERT_EQ(mkdir(Path("target").c_str(), 0755), 0);
  Write(Path("target/keep.txt"), "keep");
  ASSERT_EQ(chmod(Path("target/keep.txt").c_str(), 0444), 0);
  ASSERT_EQ(symlink(Path("target").c_str(), Path("dirlink").c_str()), 0);
  ASSERT_EQ(symlink(Path("target/keep.txt").c_str(), Path("filelink").c_str()), 0);

  EXPECT_EQ(GetFileAttributesA(Path("dirlink").c_str()), FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(Path("filelink").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_TRUE(SetFileAttributesA(Path("filelink").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA(Path("target/keep.txt").c_str()), FILE_ATTRIBUTE_READONLY);  // target unchanged

  EXPECT_TRUE(RemoveDirectoryA(Path("dirlink").c_str()));
  EXPECT_TRUE(DeleteFileA(Path("filelink").c_str()));
  EXPECT_EQ(Read(Path("target/keep.txt")), "keep");
  EXPECT_FALSE(RemoveDirectoryA(Path("target").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}
#endif

TEST_F(WinFilesTest, FindListsEntriesWithTheirAttributes) {
  ASSERT_TRUE(std::filesystem::create_directory(Path("sub")));
  Write(Path("a.txt"), "12345");
  Write(Path("ro.dat"), "");
#ifdef _WIN32  // no links: making one needs a privilege on Windows
  ASSERT_TRUE(SetFileAttributesA(Path("ro.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::set<std::string> expected{".", "..", "sub", "a.txt", "ro.dat"};
#else
  ASSERT_EQ(chmod(Path("ro.dat").c_str(), 0444), 0);
  ASSERT_EQ(symlink("/", Path("root").c_str()), 0);
  const std::set<std::string> expected{".", "..", "sub", "a.txt", "ro.dat", "root"};
#endif

  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((dir_ + "\\*").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::set<std::string> seen;
  do {
    const std::string name = data.cFileName;
    seen.insert(name);
    if (name == "sub") {
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    }
    if (name == "a.txt") {
      EXPECT_EQ(WithoutArchive(data.dwFileAttributes), FILE_ATTRIBUTE_NORMAL);
      EXPECT_EQ(data.nFileSizeLow, 5u);
    }
    if (name == "ro.dat") {
      EXPECT_EQ(WithoutArchive(data.dwFileAttributes), FILE_ATTRIBUTE_READONLY);
    }
    if (name == "root") {
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
    }
  } while (FindNextFileA(find, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(find));
  EXPECT_EQ(seen, expected);

  HANDLE only = FindFirstFileA((dir_ + "\\*.TXT").c_str(), &data);
  ASSERT_NE(only, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_FALSE(FindNextFileA(only, &data));
  FindClose(only);

  EXPECT_EQ(FindFirstFileA((dir_ + "\\*.none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((dir_ + "\\missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

#ifndef _WIN32  // the port's own opener; on Windows the system's shell opens the address
// The opener gets the address as its one argument, exactly, and is not waited for.
TEST_F(WinFilesTest, ShellExecuteStartsTheOpenerWithTheAddressAsOneArgument) {
  const std::string script = Path("opener.sh"), out = Path("opener.out");
  Write(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  setenv("BRONDEL_URL_OPENER", script.c_str(), 1);
  const std::string url = "http://127.0.0.1:1/vexor?a=1&b=$(touch " + Path("pwned") + ") 'q' ;x";
  auto result = reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", url.c_str(), "", nullptr, SW_RESTORE));
  EXPECT_GT(result, 32);
  std::string got;
  for (int i = 0; i < 200 && got.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = Read(out);
  }
  EXPECT_EQ(got, "1|" + url);
  EXPECT_EQ(GetFileAttributesA(Path("pwned").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", "--help", "", nullptr, SW_RESTORE)), 32);
  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "print", "http://x/", "", nullptr, SW_RESTORE)), 32);
  setenv("BRONDEL_URL_OPENER", Path("no-such-opener").c_str(), 1);
  EXPECT_LE(reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", "http://x/", "", nullptr, SW_RESTORE)), 32);
  unsetenv("BRONDEL_URL_OPENER");
}
#endif

}  // namespace
