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
  std::atomic<bool> otherAtTheLock{false};
  std::atomic<bool> otherHolds{false};
  std::thread other([&] {
    otherAtTheLock = true;
    mutex.Acquire();
    otherHolds = true;
    mutex.Release();
  });
  // The other thread is at the lock before the holder leaves once; without a lock it would be in at once.
  while (!otherAtTheLock) std::this_thread::yield();
  mutex.Release();
  for (int waitedMs = 0; waitedMs < 200 && !otherHolds; waitedMs += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(otherHolds) << "entered twice, left once: still held";
  mutex.Release();
  other.join();
  EXPECT_TRUE(otherHolds);
}

}  // namespace
