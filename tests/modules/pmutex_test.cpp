// PMutex: one thread at a time, and the holder may enter again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "modules/pmutex.h"

namespace {

TEST(PMutex, HolderEntersAgainAndOthersWaitUntilItLeavesAsOftenAsItEntered) {
  PMutex mutex;
  mutex.Acquire();
  mutex.Acquire();  // the holder again: must not block
  std::atomic<bool> otherHolds{false};
  std::thread other([&] {
    mutex.Acquire();
    otherHolds = true;
    mutex.Release();
  });
  mutex.Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherHolds) << "entered twice, left once: still held";
  mutex.Release();
  other.join();
  EXPECT_TRUE(otherHolds);
}

}  // namespace
