// Texts, styles, user data, ids and visibility of the windows in the window table.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/dialog.h"
#include "platform/win/error.h"
#include "window_table.h"

namespace win {

using detail::Find;
using detail::Table;
using detail::WindowEntry;

namespace {

// Copies at most count - 1 bytes and a terminator; the number copied.
int CopyText(const std::string& text, char* buffer, int count) {
  // Nothing is written when there is no buffer or count is not positive. For "hello", a count of 4
  // gives "hel" and returns 3, and a count of 1 gives "" and returns 0.
  if (buffer == nullptr || count <= 0) return 0;
  const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(count) - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

}  // namespace

HWND GetDlgItem(HWND dialog, int itemId) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  // An item is a window whose parent link is the dialog and whose id equals itemId. An unknown
  // dialog and a missing item both set ERROR_INVALID_HANDLE.
  if (Find(dialog) != nullptr) {
    for (const auto& entry : Table().windows)
      if (entry.second.parent == dialog && entry.second.id == itemId) return entry.first;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The id is whatever GWLP_ID last set. A return of 0 can mean either that id or a failure.
  return static_cast<int>(entry->id);
}

int GetWindowTextA(HWND window, char* buffer, int count) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    // The buffer is still emptied, so the caller never reads stale text.
    CopyText("", buffer, count);
    return 0;
  }
  return CopyText(entry->text, buffer, count);
}

BOOL SetWindowTextA(HWND window, const char* text) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  entry->text = text != nullptr ? text : "";
  return 1;
}

UINT GetDlgItemTextA(HWND dialog, int itemId, char* buffer, int count) {
  // GetDlgItem and GetWindowTextA each take the lock and release it again. Calling one from inside
  // the other's lock would deadlock, because std::mutex is not recursive.
  HWND item = GetDlgItem(dialog, itemId);
  if (item == nullptr) {
    CopyText("", buffer, count);
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, count));
}

BOOL SetDlgItemTextA(HWND dialog, int itemId, const char* text) {
  HWND item = GetDlgItem(dialog, itemId);
  return item != nullptr ? SetWindowTextA(item, text) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    // Visibility is kept in its own flag, which ShowWindow changes, so WS_VISIBLE is folded back
    // in whenever the style is read.
    case GWL_STYLE: return static_cast<LONG_PTR>(entry->style | (entry->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(entry->exStyle);
    case GWLP_USERDATA: return entry->userData;
    case GWLP_ID: return entry->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(entry->windowProc);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(entry->style | (entry->visible ? WS_VISIBLE : 0));
      entry->style = static_cast<DWORD>(value);
      // Setting the style sets visibility from the WS_VISIBLE bit. The previous value returned has
      // WS_VISIBLE folded in, as in GetWindowLongPtrA.
      entry->visible = (entry->style & WS_VISIBLE) != 0;
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(entry->exStyle);
      entry->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      previous = entry->userData;
      entry->userData = value;
      break;
    case GWLP_ID:
      previous = entry->id;
      entry->id = value;
      break;
    case GWLP_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(entry->windowProc);
      entry->windowProc = reinterpret_cast<WNDPROC>(value);
      break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  // The platform's way to tell "the previous value was 0" from a failure.
  SetLastError(ERROR_SUCCESS);
  return previous;
}

BOOL ShowWindow(HWND window, int command) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const bool wasVisible = entry->visible;
  // Every command other than SW_HIDE makes the window visible. The return value is the visibility
  // before the call, not a success flag.
  entry->visible = command != SW_HIDE;
  return wasVisible ? 1 : 0;
}

BOOL IsWindowVisible(HWND window) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  // An unknown handle reads as not visible, and no error is set.
  return entry != nullptr && entry->visible ? 1 : 0;
}

}  // namespace win
