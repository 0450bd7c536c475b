// The clipboard: data blocks by format, with one owner at a time.
//
// The clipboard is process-wide here. It is opened by one owner window at a time (null counts as an owner);
// only the opener may empty it, put data on it or take data from it, and must close it again. A global memory
// block placed on it belongs to the clipboard from then on: it is freed when replaced or emptied.
#pragma once

#include "platform/win/types.h"

namespace win {

// A format number for a name, the same number for the same name compared without regard to case, in
// 0xC000..0xFFFF. Returns 0 with ERROR_INVALID_PARAMETER for a null or empty name, or when no number is left.
UINT RegisterClipboardFormatA(const char* formatName);

// Opens the clipboard for owner (a window, or null). Fails (0) while it is open for another owner
// (ERROR_ACCESS_DENIED) and for an owner that is no window (ERROR_INVALID_WINDOW_HANDLE); succeeds again for
// the owner that has it open.
BOOL OpenClipboard(HWND owner);

// Frees every block on the clipboard; the opener becomes its owner. 0 with ERROR_CLIPBOARD_NOT_OPEN when the
// clipboard is not open.
BOOL EmptyClipboard();

// Puts a global memory block under format, replacing (and freeing) a block of that format. Returns the block,
// or null when the clipboard is not open (ERROR_CLIPBOARD_NOT_OPEN), the format is 0 or the handle is no live
// block (ERROR_INVALID_PARAMETER / ERROR_INVALID_HANDLE); on failure the caller keeps the block.
HANDLE SetClipboardData(UINT format, HANDLE block);

// The block of format, still belonging to the clipboard (lock it to read; do not free it). Null when the
// clipboard is not open (ERROR_CLIPBOARD_NOT_OPEN) or holds no such format.
HANDLE GetClipboardData(UINT format);

// Nonzero when the clipboard holds a block of format; needs no opening.
BOOL IsClipboardFormatAvailable(UINT format);

// Closes the clipboard. 0 with ERROR_CLIPBOARD_NOT_OPEN when it is not open.
BOOL CloseClipboard();

}  // namespace win
