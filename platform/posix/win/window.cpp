/*
 * Keeps windows as entries in one process-wide table guarded by a single mutex, and shows nothing
 * on screen. Creating a window adds an entry with its rectangle, styles and links; the other calls
 * read or change entries; destroying a window removes it together with every window linked below
 * it. Handles come from a counter in the table, not from addresses. Find takes no lock, so each
 * caller locks Table().mutex before using it. The screen size is a stored pair, set by
 * SetScreenSize and read by GetSystemMetrics.
 */
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/window.h"
#include "window_table.h"

namespace win {
namespace detail {

WindowTable& Table() {
  // The table is allocated once and never deleted, so it remains usable during exit.
  static WindowTable* table = new WindowTable;
  return *table;
}

// The caller must hold the table mutex. The returned pointer is valid only while that lock is held
// and the entry is not erased.
WindowEntry* Find(HWND window) {
  auto found = Table().windows.find(window);
  return found != Table().windows.end() ? &found->second : nullptr;
}

}  // namespace detail

using detail::Find;
using detail::Table;
using detail::WindowEntry;

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  if (parent != nullptr && Find(parent) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  HWND window = reinterpret_cast<HWND>(Table().nextHandle);
  // The counter only grows, by 0x10 per window, so the handle of a destroyed window is not handed
  // out again by later creations.
  Table().nextHandle += 0x10;
  // operator[] inserts a default entry. The id, user data and window procedure keep WindowEntry's
  // defaults until they are set.
  WindowEntry& entry = Table().windows[window];
  // Position and size become edges. For example, x=10, y=20, width 100 and height 50 give
  // {10,20,110,70}.
  entry.rect = {x, y, x + width, y + height};
  entry.style = style;
  entry.exStyle = exStyle;
  // WS_CHILD decides the kind of link: a child records the handle as its parent, and any other
  // window records it as its owner.
  entry.parent = child ? parent : nullptr;
  entry.owner = child ? nullptr : parent;
  entry.className = className != nullptr ? className : "";
  entry.text = windowName != nullptr ? windowName : "";
  entry.visible = (style & WS_VISIBLE) != 0;
  return window;
}

BOOL DestroyWindow(HWND window) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  if (Find(window) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The list grows while it is walked by index, so windows linked at any depth are collected. If A
  // owns B and B is the parent of C, step 0 adds B and step 1 adds C. A window linked to two
  // doomed windows may be listed twice, and the second erase finds nothing.
  std::vector<HWND> doomed{window};
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    for (const auto& entry : Table().windows) {
      if (entry.second.parent == doomed[i] || entry.second.owner == doomed[i]) doomed.push_back(entry.first);
    }
  }
  for (HWND gone : doomed) Table().windows.erase(gone);
  return 1;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  return Find(window) != nullptr ? 1 : 0;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  // A null rect is also reported as ERROR_INVALID_HANDLE.
  if (entry == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *rect = entry->rect;
  return 1;
}

HWND GetParent(HWND window) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  if (entry == nullptr) return nullptr;
  // A child answers with its parent, and a top-level window answers with its owner.
  return entry->parent != nullptr ? entry->parent : entry->owner;
}

HWND GetWindow(HWND window, UINT command) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(window);
  // Only GW_OWNER is answered. Any other command returns null without setting an error.
  if (entry == nullptr || command != GW_OWNER) return nullptr;
  return entry->owner;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  WindowEntry* entry = Find(window);
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  RECT& rect = entry->rect;
  // The current size is taken before any move, so a move alone keeps the size. With
  // {10,20,110,70}, SWP_NOSIZE and x=0, y=0, the result is {0,0,100,50}. The insert-after handle
  // is ignored.
  const LONG currentWidth = rect.right - rect.left, currentHeight = rect.bottom - rect.top;
  if ((flags & SWP_NOMOVE) == 0) rect.left = x, rect.top = y;
  const LONG newWidth = (flags & SWP_NOSIZE) == 0 ? width : currentWidth;
  const LONG newHeight = (flags & SWP_NOSIZE) == 0 ? height : currentHeight;
  rect.right = rect.left + newWidth;
  rect.bottom = rect.top + newHeight;
  return 1;
}

int GetSystemMetrics(int index) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  if (index == SM_CXSCREEN) return Table().screenWidth;
  if (index == SM_CYSCREEN) return Table().screenHeight;
  // Any index other than the two screen sizes reads as 0.
  return 0;
}

void SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  Table().screenWidth = width;
  Table().screenHeight = height;
}

}  // namespace win
