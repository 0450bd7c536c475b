/*
 * Checks module lookup and version reading through the port on Windows and POSIX, with the
 * platform differences held in the constants below. These are the program's and a library's names,
 * and the errors expected for files without a version block. ModulePath and ProductVersion are the
 * helpers the tests build on. ProductVersion also checks that the size call zeroes its handle
 * argument and that the root query yields a whole VS_FIXEDFILEINFO.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/win/error.h"
#include "platform/win/module.h"
#include "platform/win/version.h"

namespace {

std::string ModulePath(win::HMODULE module) {
  char path[4096];
  // When the name fits, the returned length excludes the terminator, so the string is built
  // straight from it.
  const win::DWORD length = win::GetModuleFileNameA(module, path, sizeof path);
  return std::string(path, length);
}

// The product version of a file as "a.b.c.d", or "" when it has none.
std::string ProductVersion(const std::string& file) {
  // Starts at 1 so the check below proves the call writes zero into it.
  win::DWORD handle = 1;
  const win::DWORD size = win::GetFileVersionInfoSizeA(file.c_str(), &handle);
  EXPECT_EQ(0u, handle);
  // Zero means no version block or a failed call; GetLastError tells which, as the last test
  // checks.
  if (size == 0) return "";
  std::string data(size, '\0');
  if (!win::GetFileVersionInfoA(file.c_str(), 0, size, &data[0])) return "";
  void* value = nullptr;
  win::UINT length = 0;
  // The path "\\" asks for the root block, the fixed-size VS_FIXEDFILEINFO.
  if (!win::VerQueryValueA(data.data(), "\\", &value, &length)) return "";
  EXPECT_EQ(sizeof(win::VS_FIXEDFILEINFO), length);
  const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(value);
  return std::to_string(info->dwProductVersionMS >> 16) + "." + std::to_string(info->dwProductVersionMS & 0xFFFF) +
         "." + std::to_string(info->dwProductVersionLS >> 16) + "." + std::to_string(info->dwProductVersionLS & 0xFFFF);
}

std::string Lower(std::string text) {
  // Goes through unsigned char, because std::tolower on a negative char is undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

#ifdef _WIN32
// Windows names a module without an extension as a DLL: the program is found by its name with ".exe".
constexpr const char* kProgramName = "PLATFORM_WIN_TEST.EXE";
// The platform library is linked into the program on Windows; a system library stands in for a loaded one.
constexpr const char* kLibraryName = "KeRnEl32.DLL";
// Searched for in the lower-cased path; the leading separator makes it match a whole file name
// only.
constexpr const char* kLibraryFile = "\\kernel32.dll";
// A module of this platform without a version block: a DLL built for the tests.
constexpr const char* kNoVersionModule = LIBRARY_SAMPLE;
// Neither has a resource section.
constexpr win::DWORD kNotAModuleError = win::ERROR_RESOURCE_DATA_NOT_FOUND;
constexpr win::DWORD kNoVersionError = win::ERROR_RESOURCE_DATA_NOT_FOUND;
#else
// A system program that carries no version block, set against the text file: a module without
// versions gives a different error from a file that is no module at all.
constexpr const char* kNoVersionModule = "/bin/sh";
constexpr win::DWORD kNotAModuleError = win::ERROR_BAD_FORMAT;
constexpr win::DWORD kNoVersionError = win::ERROR_RESOURCE_TYPE_NOT_FOUND;
constexpr const char* kProgramName = "PLATFORM_WIN_TEST";
constexpr const char* kLibraryName = "LibBrondel_Platform.SO";
constexpr const char* kLibraryFile = "/libbrondel_platform.so";
#endif

TEST(Modules, ExecutableIsTheNullModule) {
#ifdef _WIN32
  // Takes the name after the last separator and lower-cases it, since it may be reported in any
  // case. find_last_of runs on the unchanged path, which has the same length.
  EXPECT_EQ("platform_win_test.exe", Lower(ModulePath(nullptr)).substr(ModulePath(nullptr).find_last_of("\\/") + 1));
  // Without an extension the name means a DLL.
  EXPECT_EQ(nullptr, win::GetModuleHandleA("PLATFORM_WIN_TEST"));
#else
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(self, static_cast<std::size_t>(length)), ModulePath(nullptr));
#endif
  // The upper-case program name must find the running program, because lookup ignores case.
  EXPECT_EQ(win::GetModuleHandleA(nullptr), win::GetModuleHandleA(kProgramName));
}

TEST(Modules, FoundByFileNameOrPathWithoutRegardToCase) {
  const win::HMODULE library = win::GetModuleHandleA(kLibraryName);
  ASSERT_NE(nullptr, library);
  const std::string path = ModulePath(library);
  EXPECT_NE(std::string::npos, Lower(path).find(kLibraryFile)) << path;
  EXPECT_EQ(library, win::GetModuleHandleA(path.c_str()));
  std::string folderUpper = path;
  const std::size_t slash = folderUpper.find_last_of("\\/");
  // Upper-cases from the last separator to the end, that is only the file name, so lookup by full
  // path must ignore the name's case.
  for (std::size_t i = slash; i < folderUpper.size(); ++i) {
    folderUpper[i] = static_cast<char>(toupper(static_cast<unsigned char>(folderUpper[i])));
  }
  EXPECT_EQ(library, win::GetModuleHandleA(folderUpper.c_str()));

  // Cleared first, so the error checked next can only come from this lookup.
  win::SetLastError(0);
  EXPECT_EQ(nullptr, win::GetModuleHandleA("no_such_module.dll"));
  EXPECT_EQ(win::ERROR_MOD_NOT_FOUND, win::GetLastError());
}

TEST(Modules, FileNameIsCutToTheBuffer) {
  const std::string full = ModulePath(nullptr);
  char small[8];
  // An 8-byte buffer gets 7 characters and a terminator. The call returns the buffer size, not the
  // full length, and sets ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(8u, win::GetModuleFileNameA(nullptr, small, sizeof small));
  EXPECT_EQ(win::ERROR_INSUFFICIENT_BUFFER, win::GetLastError());
  EXPECT_EQ(full.substr(0, 7), std::string(small));
  char unknown[16] = "x";
  // A handle value that no loaded module has must give 0 and ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(0u, win::GetModuleFileNameA(reinterpret_cast<win::HMODULE>(0x10), unknown, sizeof unknown));
  EXPECT_EQ(win::ERROR_MOD_NOT_FOUND, win::GetLastError());
}

TEST(Versions, ReadBackFromOurModules) {
  EXPECT_EQ("7.0.12.3", ProductVersion(ModulePath(nullptr)));
#ifndef _WIN32  // a shared library of its own only on POSIX
  // The library's version block is expected to carry the project version string.
  EXPECT_EQ(BRONDEL_PROJECT_VERSION, ProductVersion(ModulePath(win::GetModuleHandleA("libbrondel_platform.so"))));
#endif
}

TEST(Versions, FilesWithoutAVersionBlock) {
  const std::string text = std::string(BRONDEL_BINARY_DIR) + "/tests/not_a_module.txt";
  // The text looks like a version setting but the file is no module, so it must still be refused.
  std::ofstream(text) << "BRONDEL_PRODUCT_VERSION=1.2.3.4";
  struct Case {
    std::string file;
    win::DWORD error;
  } cases[] = {
      {text, kNotAModuleError},
      {std::string(BRONDEL_BINARY_DIR) + "/tests/no_such_file", win::ERROR_FILE_NOT_FOUND},
      {kNoVersionModule, kNoVersionError},
  };
  for (const Case& c : cases) {
    win::DWORD handle = 0;
    // A size of zero is the only sign of failure; the last error tells the three cases apart.
    EXPECT_EQ(0u, win::GetFileVersionInfoSizeA(c.file.c_str(), &handle)) << c.file;
    EXPECT_EQ(c.error, win::GetLastError()) << c.file;
  }
  std::remove(text.c_str());
}

}  // namespace
