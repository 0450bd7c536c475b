// Global memory on Win32, with the port's fault switches in front of the system's calls.
#include "platform/win/memory.h"

#include "fault_points.h"
#include "win32.h"

namespace win {

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (const auto error = faults::Failure("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY)) {
    ::SetLastError(*error);
    return nullptr;
  }
  return ::GlobalAlloc(flags, bytes);
}

void* GlobalLock(HGLOBAL block) {
  if (const auto error = faults::Failure("GlobalLock", ERROR_INVALID_HANDLE)) {
    ::SetLastError(*error);
    return nullptr;
  }
  return ::GlobalLock(block);
}

BOOL GlobalUnlock(HGLOBAL block) { return ::GlobalUnlock(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return ::GlobalFree(block); }

std::size_t GlobalSize(HGLOBAL block) { return ::GlobalSize(block); }

}  // namespace win
