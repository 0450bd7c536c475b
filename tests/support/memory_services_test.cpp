/*
 * Tests the gw memory services on the host heap and on global blocks: allocation, growth that
 * keeps contents, freeing, and the error reports written when a block is refused.
 * cadhost::FailHeapCall and the fault switchboard make single calls fail. The fixture clears both
 * before LogFixture's own teardown, and ExpectOneReport reads the log that fixture captured.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cadhost/control.h"
#include "log_fixture.h"
#include "platform/fault_switchboard.h"
#include "platform/win/memory.h"
#include "support/gw_services.h"

namespace {

class MemoryServices : public support_test::LogFixture {
 protected:
  void TearDown() override {
    cadhost::ClearHeapFaults();
    faults::ClearAll();
    LogFixture::TearDown();
  }

  // The one report line, checked to name the function and message and to point into the services' source.
  void ExpectOneReport(const std::string& function, const std::string& message) {
    const std::vector<std::string> lines = Reports();
    ASSERT_EQ(1u, lines.size());
    // Only the head and the file name are matched, because the number after "#" follows the
    // source's line.
    const std::string head = "Error  -  " + function + "(...)  -  \"" + message + "\"  -  ";
    EXPECT_EQ(0u, lines[0].find(head)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("memory_services.cpp#")) << lines[0];
  }
};

TEST_F(MemoryServices, BlocksFromTheHostHeap) {
  const std::size_t before = cadhost::HeapBlocksInUse();
  // A null block makes gwGrealloc a plain allocation; growing to 4000 bytes keeps the first 10.
  void* block = gwGrealloc(nullptr, 10, 0);
  ASSERT_NE(nullptr, block);
  std::memcpy(block, "123456789", 10);
  block = gwGrealloc(block, 4000, 0);
  ASSERT_NE(nullptr, block);
  EXPECT_STREQ("123456789", static_cast<char*>(block));
  void* other = gwGmalloc(16, 7);
  ASSERT_NE(nullptr, other);
  // Two blocks in use, the grown one and other, show that growth left no extra block allocated.
  EXPECT_EQ(before + 2, cadhost::HeapBlocksInUse());
  EXPECT_EQ(0, gwGfree(block));
  EXPECT_EQ(0, gwGfree(other));
  // Freeing null is accepted and returns 0.
  EXPECT_EQ(0, gwGfree(nullptr));
  EXPECT_EQ(before, cadhost::HeapBlocksInUse());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MemoryServices, RefusedAllocationIsReported) {
  cadhost::FailHeapCall(1);
  EXPECT_EQ(nullptr, gwGmalloc(16, 0));
  ExpectOneReport("gwGmalloc", "(!ret) Can not allocate memory.");
}

TEST_F(MemoryServices, RefusedGrowthKeepsTheOldBlock) {
  void* block = gwGmalloc(8, 0);
  ASSERT_NE(nullptr, block);
  std::memcpy(block, "kept!!!", 8);
  cadhost::FailHeapCall(1);
  // A refused growth returns null but leaves the old block valid and unchanged, so the caller
  // still frees it.
  EXPECT_EQ(nullptr, gwGrealloc(block, 1 << 20, 0));
  EXPECT_STREQ("kept!!!", static_cast<char*>(block));
  ExpectOneReport("gwGrealloc", "(!ret) Can not allocate memory.");
  gwGfree(block);

  // Without a block it is a plain allocation: a refusal is not reported.
  cadhost::FailHeapCall(1);
  EXPECT_EQ(nullptr, gwGrealloc(nullptr, 10, 0));
  EXPECT_EQ(1u, Reports().size());
}

TEST_F(MemoryServices, LockedGlobalBlock) {
  void* handle = nullptr;
  // The handle is written through the second argument, and the returned pointer is its locked,
  // zero-filled memory.
  auto* bytes = static_cast<unsigned char*>(gwGmallocH(32, &handle));
  ASSERT_NE(nullptr, bytes);
  ASSERT_NE(nullptr, handle);
  EXPECT_EQ(32u, win::GlobalSize(handle));
  for (int i = 0; i < 32; ++i) ASSERT_EQ(0, bytes[i]);
  // Unlock returning 0 shows the lock count went from one to zero.
  EXPECT_EQ(0, win::GlobalUnlock(handle));  // locked once, for the caller to unlock
  EXPECT_EQ(nullptr, win::GlobalFree(handle));
}

TEST_F(MemoryServices, GlobalBlockFailures) {
  EXPECT_EQ(nullptr, gwGmallocH(8, nullptr));
  ExpectOneReport("gwGmallocH", "(!lphg) Can not allocate memory.");

  struct Case {
    const char* call;
  } cases[] = {{"win.GlobalAlloc"}, {"win.GlobalLock"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(faults::Set(c.call));
    // A non-null start value shows that the service itself clears the handle on each failure.
    void* handle = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(nullptr, gwGmallocH(8, &handle));
    EXPECT_EQ(nullptr, handle);  // no freed handle is left behind
  }
  const std::vector<std::string> lines = Reports();
  // There is one report for the null handle pointer and one per fault. The last, for the lock
  // failure, carries no "(!...)" prefix in its message.
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(0u, lines[2].find("Error  -  gwGmallocH(...)  -  \"Can not allocate memory.\"  -  ")) << lines[2];
}

TEST(NullValues, ExactBitPatterns) {
  std::uint32_t floatBits = 0;
  // The float is compared by its bits, so its exact pattern is pinned and not a rounded decimal.
  std::memcpy(&floatBits, &NULLFLOAT, 4);
  EXPECT_EQ(0xFF7FC99Eu, floatBits);
  EXPECT_EQ(0x80, NULLBYTE);
  EXPECT_EQ(-32768, NULLSHORT);
  EXPECT_EQ(0x08000000, NULLLONG);
  EXPECT_EQ(-1.7E38, NULLDOUBLE);
}

}  // namespace
