#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win/error.h"

#ifndef _WIN32
#include <cerrno>

#include "platform/posix/errno_error.h"
#endif

namespace {

// Starting and joining a thread are system calls that may set the last error themselves on Windows: the checks
// happen while both threads run, with nothing but atomics between them.
TEST(LastError, BelongsToTheThread) {
  std::atomic<int> step{0};
  win::DWORD seenByOther = 1;
  std::thread other([&] {
    while (step.load() != 1) {
    }
    seenByOther = win::GetLastError();
    win::SetLastError(win::ERROR_FILE_NOT_FOUND);
    step.store(2);
  });
  win::SetLastError(win::ERROR_ACCESS_DENIED);
  step.store(1);
  while (step.load() != 2) {
  }
  const win::DWORD ownAfterOther = win::GetLastError();
  other.join();
  EXPECT_EQ(0u, seenByOther);
  EXPECT_EQ(win::ERROR_ACCESS_DENIED, ownAfterOther);
}

// The texts are the platform's own (the C library's on POSIX, the system's message table on Windows); the
// port's rules around them are the same.
TEST(LastError, TextsEndInALineBreakAndUnknownOrTooLongOnesGiveNothing) {
  char text[256];
  ASSERT_GT(win::FormatMessageA(win::ERROR_FILE_NOT_FOUND, text, sizeof text), 2u);
  const std::string known = text;
  EXPECT_EQ("\r\n", known.substr(known.size() - 2)) << known;
  EXPECT_EQ(0u, win::FormatMessageA(12345, text, sizeof text));
  EXPECT_EQ("", std::string(text));
  EXPECT_EQ(0u, win::FormatMessageA(win::ERROR_FILE_NOT_FOUND, text, 4));  // does not fit
  EXPECT_EQ("", std::string(text));
}

#ifndef _WIN32
// errno values become the port's codes only on POSIX (Windows has its own codes).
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
}
#endif

}  // namespace
