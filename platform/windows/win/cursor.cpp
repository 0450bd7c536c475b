// Cursors on Win32: the system's shared cursors.
#include "platform/win/cursor.h"

#include "win32.h"

namespace win {

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  return ::LoadCursorA(static_cast<::HINSTANCE>(instance), name);
}

HCURSOR SetCursor(HCURSOR cursor) { return ::SetCursor(static_cast<::HCURSOR>(cursor)); }

HCURSOR GetCursor() { return ::GetCursor(); }

BOOL DestroyCursor(HCURSOR cursor) { return ::DestroyCursor(static_cast<::HCURSOR>(cursor)); }

}  // namespace win
