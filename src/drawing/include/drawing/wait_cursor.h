// The wait cursor for the length of a scope.
#pragma once

#include "platform/win/cursor.h"

namespace VXUtils {

class VXWaitCursor {
 public:
  // Loads the system cursor `cursorId` (callers pass the wait cursor) and shows it when `show` is true and it
  // loaded. The last argument is kept for callers that pass it and is not used.
  explicit VXWaitCursor(bool show = true, const char* cursorId = win::IDC_WAIT, bool unused = false);
  ~VXWaitCursor();
  VXWaitCursor(const VXWaitCursor&) = delete;
  VXWaitCursor& operator=(const VXWaitCursor&) = delete;

  // Makes the cursor current and remembers the one before (once; again only after Hide).
  void Show();
  // Puts the remembered cursor back, when shown.
  void Hide();

 private:
  win::HCURSOR cursor_ = nullptr;
  win::HCURSOR previous_ = nullptr;
  bool shown_ = false;
};

}  // namespace VXUtils
