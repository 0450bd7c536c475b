/*
 * Tests the port's global memory blocks. GlobalAlloc with zero fill gives a block whose size
 * GlobalSize reports, and GlobalLock returns a data pointer distinct from the handle. Locks are
 * counted, so GlobalUnlock returns nonzero while any lock remains. A freed handle is refused with
 * an invalid handle error, and a pointer that is no block gets null. Switches set through the
 * fault switchboard make calls fail at a given call count, from a count onward with "+", or with a
 * chosen error code.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/error.h"
#include "platform/fault_switchboard.h"
#include "platform/win/memory.h"

namespace {

TEST(GlobalMemory, ZeroFilledMovableBlockWithCountedLocks) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, 64);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(64u, win::GlobalSize(block));
  auto* bytes = static_cast<unsigned char*>(win::GlobalLock(block));
  ASSERT_NE(nullptr, bytes);
  EXPECT_NE(static_cast<void*>(bytes), block);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(0, bytes[i]);
  EXPECT_EQ(bytes, win::GlobalLock(block));
  EXPECT_NE(0, win::GlobalUnlock(block));  // still locked once
  // The last unlock returns 0 with the last error at ERROR_SUCCESS. That tells it apart from
  // unlocking a block that is not locked, which also returns 0 but sets ERROR_NOT_LOCKED.
  EXPECT_EQ(0, win::GlobalUnlock(block));
  EXPECT_EQ(win::ERROR_SUCCESS, win::GetLastError());
  EXPECT_EQ(0, win::GlobalUnlock(block));
  EXPECT_EQ(win::ERROR_NOT_LOCKED, win::GetLastError());
  EXPECT_EQ(nullptr, win::GlobalFree(block));
}

TEST(GlobalMemory, StaleHandlesAreRefused) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, 8);
  ASSERT_EQ(nullptr, win::GlobalFree(block));
  EXPECT_EQ(nullptr, win::GlobalLock(block));
  EXPECT_EQ(win::ERROR_INVALID_HANDLE, win::GetLastError());
  // Freeing a stale handle fails by returning that handle rather than null.
  EXPECT_EQ(block, win::GlobalFree(block));
  EXPECT_EQ(0u, win::GlobalSize(block));
  int notABlock = 0;
  EXPECT_EQ(nullptr, win::GlobalLock(&notABlock));
}

TEST(GlobalMemory, InjectedFailures) {
  // Only the second GlobalAlloc fails: here the first and third succeed.
  ASSERT_TRUE(faults::Set("win.GlobalAlloc:2"));
  win::HGLOBAL first = win::GlobalAlloc(win::GMEM_MOVEABLE, 4);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, win::GlobalAlloc(win::GMEM_MOVEABLE, 4));
  EXPECT_EQ(win::ERROR_NOT_ENOUGH_MEMORY, win::GetLastError());
  win::HGLOBAL third = win::GlobalAlloc(win::GMEM_MOVEABLE, 4);  // a fault without persistence fails once
  EXPECT_NE(nullptr, third);

  // With "+", every call from the first on fails until the switches are cleared.
  ASSERT_TRUE(faults::Set("win.GlobalLock:1+"));
  EXPECT_EQ(nullptr, win::GlobalLock(first));
  EXPECT_EQ(nullptr, win::GlobalLock(third));
  faults::ClearAll();

  // A switch's value is the error the call reports; a value that is no number leaves the call's own.
  const struct {
    const char* item;
    win::DWORD error;
  } errors[] = {{"win.GlobalAlloc=14", 14},
                {"win.GlobalAlloc=0x5AA", 0x5AA},
                {"win.GlobalAlloc=full", win::ERROR_NOT_ENOUGH_MEMORY}};
  for (const auto& e : errors) {
    ASSERT_TRUE(faults::Set(e.item));
    EXPECT_EQ(nullptr, win::GlobalAlloc(win::GMEM_MOVEABLE, 4)) << e.item;
    EXPECT_EQ(e.error, win::GetLastError()) << e.item;
  }
  // The GlobalLock switch was cleared above, and the switches set in the loop name only
  // GlobalAlloc.
  EXPECT_NE(nullptr, win::GlobalLock(first));
  win::GlobalFree(first);
  win::GlobalFree(third);
}

}  // namespace
