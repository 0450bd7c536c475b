// The host heap: the C heap, with a count of live blocks and failure injection for tests.
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "cadhost/control.h"
#include "platform/acad/heap.h"

namespace {

struct HeapFault {
  std::mutex mutex;
  int remaining = 0;  // allocation calls until the failing one; 0: none set
  bool persistent = false;
  bool tripped = false;
};

HeapFault& Fault() {
  static HeapFault* fault = new HeapFault;
  return *fault;
}

std::atomic<std::size_t> blocksInUse{0};

// The one place every allocation call passes: true when this call is to fail.
bool AllocationRefused() {
  HeapFault& fault = Fault();
  std::lock_guard<std::mutex> guard(fault.mutex);
  if (fault.tripped) return fault.persistent;
  if (fault.remaining == 0) return false;
  if (--fault.remaining > 0) return false;
  fault.tripped = true;
  return true;
}

}  // namespace

namespace cadhost {

void FailHeapCall(int nth, bool persistent) {
  HeapFault& fault = Fault();
  std::lock_guard<std::mutex> guard(fault.mutex);
  fault.remaining = nth > 0 ? nth : 0;
  fault.persistent = persistent;
  fault.tripped = false;
}

void ClearHeapFaults() { FailHeapCall(0, false); }

std::size_t HeapBlocksInUse() { return blocksInUse.load(); }

}  // namespace cadhost

namespace acad {

void* acad_malloc(std::size_t bytes) {
  if (AllocationRefused()) return nullptr;
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block != nullptr) ++blocksInUse;
  return block;
}

void* acad_realloc(void* block, std::size_t bytes) {
  if (block == nullptr) return acad_malloc(bytes);
  if (AllocationRefused()) return nullptr;
  return std::realloc(block, bytes == 0 ? 1 : bytes);  // on failure the old block stays as it was
}

void acad_free(void* block) {
  if (block == nullptr) return;
  --blocksInUse;
  std::free(block);
}

}  // namespace acad
