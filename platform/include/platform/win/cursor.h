// The mouse cursor of the thread: loading the system's cursors and making one current.
//
// There is no pointer on screen here; the current cursor is kept so that callers and tests can see which one a
// scope set and whether it put the previous one back.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace win {

using HCURSOR = void*;

// A resource id written as a name pointer, as the platform does.
inline const char* MAKEINTRESOURCEA(std::uintptr_t id) { return reinterpret_cast<const char*>(id); }
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const char* const IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCEA(32650);

// A system cursor (instance null and one of the IDC_ ids); null for anything else. System cursors are
// shared: DestroyCursor of one succeeds and changes nothing.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Makes the cursor current (null hides it) and returns the one that was current (at start: the arrow).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);

}  // namespace win
