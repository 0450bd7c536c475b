// Global memory on Win32, with the port's fault switches in front of the system's calls.
#include "platform/win/memory.h"

#include "../../posix/win/fault_points.h"
#include "win32.h"

namespace win {

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (faults::ShouldFail(faults::Call::GlobalAlloc)) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return ::GlobalAlloc(flags, bytes);
}

void* GlobalLock(HGLOBAL block) {
  if (faults::ShouldFail(faults::Call::GlobalLock)) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return ::GlobalLock(block);
}

BOOL GlobalUnlock(HGLOBAL block) { return ::GlobalUnlock(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return ::GlobalFree(block); }

std::size_t GlobalSize(HGLOBAL block) { return ::GlobalSize(block); }

}  // namespace win
