// LoadLibraryA refuses a file that is not a whole library of this machine: on POSIX the port checks the file
// before the system loader maps it, on Windows the system's loader refuses it itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/error.h"
#include "platform/win/library.h"
#include "test_common/temp_folder.h"

namespace {

#ifdef _WIN32
const std::string kLibrary = LIBRARY_SAMPLE;
#else
const std::string kLibrary = std::string(BRONDEL_DEPLOY_DIR) + "/Vivev640.dll";
#endif

TEST(LibraryFile, CutOrForeignCopiesAreRefusedAsBadFormat) {
  test_common::TempFolder folder;
  const std::string whole = test_common::ReadFile(kLibrary);
  ASSERT_GT(whole.size(), 8192u);
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"first 4 KiB", whole.substr(0, 4096), "cut short"},
      {"half", whole.substr(0, whole.size() / 2), "cut short"},
#ifndef _WIN32  // the loader never reads a PE file's tail after its sections (the symbol table): it still loads
      {"one byte short", whole.substr(0, whole.size() - 1), "cut short"},
#endif
      {"header only", whole.substr(0, 64), "cut short"},
      {"not a library at all", std::string(200, 'x'), "not a library of this system"},
      {"empty", "", "too short for a library (0 bytes)"},
#ifndef _WIN32  // the byte order is a byte of the ELF header; a PE file has none
      {"another byte order", whole.substr(0, 5) + char(whole[5] == 1 ? 2 : 1) + whole.substr(6), "another machine"},
#endif
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("Cut" + std::to_string(n++) + ".dll");
    test_common::WriteFile(path, c.bytes);
    win::SetLastError(0);
    EXPECT_EQ(win::LoadLibraryA(path.c_str()), nullptr);
    EXPECT_EQ(win::GetLastError(), win::ERROR_BAD_EXE_FORMAT);
    const std::string text = win::LastLoadLibraryErrorText();
#ifdef _WIN32
    (void)c.why;  // the system's own text, after the path
    EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
#else
    EXPECT_EQ(text.rfind("not a valid library (error 193): ", 0), 0u) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
#endif
  }

  // The whole copy loads; a missing file is still "not found".
  const std::string copy = folder.File("Whole.dll");
  test_common::WriteFile(copy, whole);
  win::HMODULE module = win::LoadLibraryA(copy.c_str());
  ASSERT_NE(module, nullptr) << win::LastLoadLibraryErrorText();
  EXPECT_TRUE(win::FreeLibrary(module));
  win::SetLastError(0);
  EXPECT_EQ(win::LoadLibraryA(folder.File("Missing.dll").c_str()), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_MOD_NOT_FOUND);
}

}  // namespace
