#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/posix/errno_error.h"
#include "platform/win/error.h"

namespace {

TEST(LastError, BelongsToTheThread) {
  win::SetLastError(win::ERROR_ACCESS_DENIED);
  win::DWORD seenByOther = 1;
  std::thread other([&] { seenByOther = win::GetLastError(); });
  other.join();
  EXPECT_EQ(0u, seenByOther);
  EXPECT_EQ(win::ERROR_ACCESS_DENIED, win::GetLastError());
}

TEST(LastError, ErrnoValuesMapAndKeepTheirText) {
  EXPECT_EQ(win::ERROR_FILE_NOT_FOUND, win::posix::ErrorFromErrno(ENOENT));
  EXPECT_EQ(win::ERROR_ACCESS_DENIED, win::posix::ErrorFromErrno(EACCES));
  const win::DWORD unmapped = win::posix::ErrorFromErrno(ECONNREFUSED);
  EXPECT_EQ(win::posix::ERROR_FROM_ERRNO | ECONNREFUSED, unmapped);

  char text[256];
  ASSERT_GT(win::FormatMessageA(win::ERROR_FILE_NOT_FOUND, text, sizeof text), 0u);
  EXPECT_EQ("No such file or directory\r\n", std::string(text));
  ASSERT_GT(win::FormatMessageA(unmapped, text, sizeof text), 0u);
  EXPECT_EQ("Connection refused\r\n", std::string(text));
  EXPECT_EQ(0u, win::FormatMessageA(12345, text, sizeof text));
  EXPECT_EQ("", std::string(text));
  EXPECT_EQ(0u, win::FormatMessageA(win::ERROR_FILE_NOT_FOUND, text, 4));  // does not fit
}

}  // namespace
