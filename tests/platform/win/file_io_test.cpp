// Reading and writing files through the win port: ReadFile, GetFileSize, FlushFileBuffers, appending, and
// written data that is held and written out later arriving whole and in order.
#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/error.h"
#include "platform/win/files.h"
#include "test_common/temp_folder.h"

namespace {

using namespace win;

class FileIoTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  test_common::TempFolder folder_{"file_io_test."};
};

// A text of `size` bytes that shows where a byte went missing or out of order.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

TEST_F(FileIoTest, WritesOfEverySizeArriveWholeAndInOrder) {
  // Block sizes below, at and above the size the port gathers, and mixtures of them.
  const std::size_t cases[][3] = {{1, 1, 1}, {1024, 1024, 1024}, {65535, 1, 2}, {65536, 65536, 3},
                                  {100, 200000, 100}, {70000, 5, 131072}};
  for (const auto& sizes : cases) {
    const std::string file = Path("blocks.bin");
    HANDLE h = Open(file, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string expected;
    for (int round = 0; round < 40; ++round) {
      const std::size_t size = sizes[round % 3];
      const std::string block = Pattern(size + round);
      DWORD written = 0;
      ASSERT_TRUE(WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
      EXPECT_EQ(written, block.size());
      expected += block;
    }
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), expected.size()) << "the size counts data not yet written out";
    EXPECT_EQ(high, 0u);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_TRUE(Contents(file) == expected) << sizes[0] << "/" << sizes[1] << "/" << sizes[2];
  }
}

TEST_F(FileIoTest, ReadsSeeEarlierWritesAndEndWithAnEmptyRead) {
  const std::string file = Path("both.txt");
  HANDLE h = Open(file, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello", 5, &done, nullptr));
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u) << "the position is behind what was written";
  ASSERT_TRUE(CloseHandle(h));

  h = Open(file, GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ReadFile(h, buffer, 3, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "hel");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "lo") << "fewer only at the end";
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(WriteFile(h, "x", 1, &done, nullptr)) << "opened for reading only";
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(CloseHandle(h));

  h = Open(file, GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &done, nullptr)) << "opened for writing only";
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(CloseHandle(h));
}

TEST_F(FileIoTest, AppendingWritesGoToTheEndAndFlushCommits) {
  const std::string file = Path("log.txt");
  std::ofstream(file, std::ios::binary) << "start\n";
  HANDLE h = Open(file, GENERIC_READ | FILE_APPEND_DATA, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(h, nullptr), 6u);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "line\n", 5, &done, nullptr));
  ASSERT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(Contents(file), "start\nline\n") << "on disk after the flush, handle still open";
  ASSERT_TRUE(CloseHandle(h));
}

#ifndef _WIN32
// A program that ends without closing its files loses none of what it wrote, as on the platform (where the
// system itself keeps this; the POSIX side holds written data and must write it out at the end).
TEST_F(FileIoTest, WrittenDataReachesTheFileWhenTheProcessEndsWithoutClosingIt) {
  const std::string file = Path("unclosed.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE h = Open(file, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD done = 0;
    const bool written = h != INVALID_HANDLE_VALUE && WriteFile(h, "kept", 4, &done, nullptr);
    std::exit(written ? 0 : 1);  // the normal end of a program, without CloseHandle
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(file), "kept");
}
#endif

TEST_F(FileIoTest, StaleHandlesAreRefused) {
  HANDLE h = Open(Path("gone.txt"), GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(h));
  char buffer[4];
  DWORD done = 0;
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FlushFileBuffers(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
