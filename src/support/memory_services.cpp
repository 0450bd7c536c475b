// The exported memory services: blocks on the host heap, and locked global blocks.
#include <cstdint>

#include "platform/acad/heap.h"
#include "platform/win/memory.h"
#include "support/diagnostics.h"
#include "support/gw_services.h"

using support::FormatString;
using support::ReportError;
using support::ReportErrorString;

namespace {

// The text of every allocation failure report below.
constexpr char kCanNotAllocate[] = "Can not allocate memory.";

}  // namespace

extern "C" {

// The tag is ignored; memory comes from the host heap, and a failure is reported with "!ret" as
// the failed condition before nullptr is returned.
void* gwGmalloc(uint32_t size, uint32_t /*tag*/) {
  void* ret = acad::acad_malloc(size);
  if (!ret) {
    support::BreakIfAsked(
        ReportErrorString(FormatString("(%s) %s", "!ret", kCanNotAllocate), __FILE__, __LINE__, "gwGmalloc"));
    return nullptr;
  }
  return ret;
}

void* gwGrealloc(void* block, uint32_t size, uint32_t /*tag*/) {
  // A null block is a plain allocation; if that fails it returns nullptr without a report.
  if (block == nullptr) return acad::acad_malloc(size);
  void* ret = acad::acad_realloc(block, size);
  if (!ret) {
    support::BreakIfAsked(
        ReportErrorString(FormatString("(%s) %s", "!ret", kCanNotAllocate), __FILE__, __LINE__, "gwGrealloc"));
    return nullptr;
  }
  return ret;
}

// A null block is accepted and ignored; the result is always 0.
int gwGfree(void* block) {
  if (block != nullptr) acad::acad_free(block);
  return 0;
}

// Allocates a movable, zero-filled global block and returns it locked, with its handle in *lphg;
// whenever nullptr is returned with a non-null lphg, *lphg is nullptr too.
void* gwGmallocH(uint32_t size, void** lphg) {
  if (!lphg) {
    support::BreakIfAsked(
        ReportErrorString(FormatString("(%s) %s", "!lphg", kCanNotAllocate), __FILE__, __LINE__, "gwGmallocH"));
    return nullptr;
  }
  win::HGLOBAL handle = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, size);
  *lphg = handle;
  // The lock is only tried on a block that was allocated.
  void* locked = handle != nullptr ? win::GlobalLock(handle) : nullptr;
  if (locked == nullptr) {
    if (handle != nullptr) win::GlobalFree(handle);
    *lphg = nullptr;  // never leave the caller a freed handle
    support::BreakIfAsked(ReportError(kCanNotAllocate, __FILE__, __LINE__, "gwGmallocH"));
    return nullptr;
  }
  return locked;
}

}  // extern "C"
