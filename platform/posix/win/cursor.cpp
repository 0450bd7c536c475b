/*
 * Provides the three system cursors as handles that are the addresses of static objects. Keeps the
 * current cursor per thread, starting as the arrow.
 */
#include "platform/win/cursor.h"

#include <initializer_list>

namespace win {

namespace {

struct SystemCursor {
  std::uintptr_t id;
};

// One object per system cursor; their addresses are the handles.
SystemCursor kArrow{32512}, kWait{32514}, kAppStarting{32650};

HCURSOR& Current() {
  thread_local HCURSOR current = &kArrow;
  return current;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  if (instance != nullptr) return nullptr;
  // Only a null instance is served, with name carrying an id rather than text; unknown ids give
  // null.
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  for (SystemCursor* cursor : {&kArrow, &kWait, &kAppStarting})
    if (cursor->id == id) return cursor;
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = Current();
  Current() = cursor;
  return previous;
}

HCURSOR GetCursor() { return Current(); }

BOOL DestroyCursor(HCURSOR cursor) { return cursor != nullptr ? 1 : 0; }

}  // namespace win
