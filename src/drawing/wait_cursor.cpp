/*
 * A scoped cursor: the constructor loads it and may show it, and the destructor restores the
 * previous cursor and destroys the loaded one.
 */
#include "drawing/wait_cursor.h"

namespace VXUtils {

VXWaitCursor::VXWaitCursor(bool show, const char* cursorId, bool /*unused*/)
    : cursor_(win::LoadCursorA(nullptr, cursorId)) {
  if (show && cursor_ != nullptr) Show();
}

VXWaitCursor::~VXWaitCursor() {
  // Restored before destruction, so the cursor being destroyed is no longer the current one.
  Hide();
  if (cursor_ != nullptr) win::DestroyCursor(cursor_);
}

void VXWaitCursor::Show() {
  // Without this guard, a second Show would store the wait cursor itself as previous_, and Hide
  // could not bring the original cursor back.
  if (shown_) return;
  previous_ = win::SetCursor(cursor_);
  shown_ = true;
}

void VXWaitCursor::Hide() {
  if (!shown_) return;
  win::SetCursor(previous_);
  shown_ = false;
}

}  // namespace VXUtils
