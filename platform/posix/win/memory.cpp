#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "fault_points.h"
#include "global_blocks.h"
#include "platform/win/error.h"
#include "platform/win/memory.h"

namespace win {
namespace {

struct Block {
  std::size_t size;
  int locks;
  unsigned char* data;
};

// Every live block, so that a stale or foreign handle is refused instead of followed.
struct BlockTable {
  std::mutex mutex;
  std::unordered_set<Block*> live;
};

BlockTable& Table() {
  static BlockTable* table = new BlockTable;  // never destroyed: blocks may be freed during exit
  return *table;
}

// The live block of a handle or null; the table's lock must be held.
Block* Find(HGLOBAL handle) {
  auto* block = static_cast<Block*>(handle);
  return Table().live.count(block) != 0 ? block : nullptr;
}

}  // namespace

namespace blocks {
bool IsLive(HGLOBAL handle) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  return Find(handle) != nullptr;
}
}  // namespace blocks

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (const auto error = faults::Failure("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY)) {
    SetLastError(*error);
    return nullptr;
  }
  // One byte at least, so that even an empty block has an address to lock.
  void* data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
  auto* block = data != nullptr ? new (std::nothrow) Block{bytes, 0, static_cast<unsigned char*>(data)} : nullptr;
  if (block == nullptr) {
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(Table().mutex);
  Table().live.insert(block);
  return block;
}

void* GlobalLock(HGLOBAL handle) {
  if (const auto error = faults::Failure("GlobalLock", ERROR_INVALID_HANDLE)) {
    SetLastError(*error);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(Table().mutex);
  Block* block = Find(handle);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  Block* block = Find(handle);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return 0;
  }
  if (--block->locks > 0) return 1;
  SetLastError(ERROR_SUCCESS);
  return 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Block* block = nullptr;
  {
    std::lock_guard<std::mutex> guard(Table().mutex);
    block = Find(handle);
    if (block == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return handle;
    }
    Table().live.erase(block);
  }
  std::free(block->data);
  delete block;
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL handle) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  Block* block = Find(handle);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

}  // namespace win
