// The process-wide window table behind win/window.h and win/dialog.h. Only this library includes it.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/win/dialog.h"
#include "platform/win/message_wait.h"
#include "platform/win/window.h"

namespace win {
namespace detail {

// What an edit takes before EM_LIMITTEXT, as on Windows.
inline constexpr std::size_t kDefaultEditLimit = 30000;

struct WindowEntry {
  RECT rect{};
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // with WS_CHILD
  HWND owner = nullptr;   // otherwise
  std::string className;
  std::string text;  // ANSI code page bytes
  LONG_PTR id = 0;   // control id of a child
  LONG_PTR userData = 0;
  bool visible = false;
  HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
  WNDPROC windowProc = nullptr;  // GWLP_WNDPROC of a window that is no dialog
  std::size_t textLimit = kDefaultEditLimit;  // edit items: EM_LIMITTEXT
  // Dialogs only.
  DLGPROC dialogProc = nullptr;
  std::string templateName;
  int defaultId = 0;  // DM_SETDEFID; 0: the template's default push button
  bool ended = false;
  INT_PTR result = 0;
};

struct WindowTable {
  std::mutex mutex;
  std::map<HWND, WindowEntry> windows;  // ordered by handle: creation order
  std::uintptr_t nextHandle = 0x10010;
  int screenWidth = 1920;
  int screenHeight = 1080;
};

WindowTable& Table();
// The entry of a window or null; the table's lock must be held.
WindowEntry* Find(HWND window);

}  // namespace detail
}  // namespace win
