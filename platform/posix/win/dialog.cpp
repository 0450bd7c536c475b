// Dialogs from module templates: creation, the dialog manager's default handling, posted messages and the
// modal loop that takes the user's input from the installed dialog input source.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/codepage.h"
#include "platform/win/dialog.h"
#include "platform/win/dialog_input.h"
#include "platform/win/error.h"
#include "platform/win/message_box.h"
#include "platform/win/window_state.h"
#include "child_process_wake.h"
#include "dialog_input_source.h"
#include "fault_points.h"
#include "resource_lookup.h"
#include "window_table.h"

namespace win {

using detail::Find;
using detail::Table;
using detail::WindowEntry;

namespace {

// ---- Posted messages ----

struct PostedQueue {
  // One queue for every window and thread, guarded by mutex; PostMessageA appends to it and
  // PeekMessageA takes from it in order.
  std::mutex mutex;
  std::deque<MSG> messages;
};

PostedQueue& Posted() {
  // Allocated once and never destroyed, so it stays valid for callers during exit.
  static PostedQueue* queue = new PostedQueue;
  return *queue;
}

// Converts through wide text with -1 lengths, so the terminator is counted and then cut: "abc"
// takes 4 bytes and is resized to 3. Any failed step gives an empty string.
std::string Convert(const std::string& text, UINT from, UINT to) {
  if (text.empty()) return {};
  const int wideLength = MultiByteToWideChar(from, 0, text.c_str(), -1, nullptr, 0);
  if (wideLength <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(from, 0, text.c_str(), -1, &wide[0], wideLength);
  const int length = WideCharToMultiByte(to, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string converted(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(to, 0, wide.c_str(), -1, &converted[0], length, nullptr, nullptr);
  converted.resize(static_cast<std::size_t>(length) - 1);
  return converted;
}

// Dialog units to pixels with the 8-point shell font's base units (6 by 13 pixels at 96 dots per inch).
int PixelsX(int units) { return (units * 6 + 2) / 4; }
// Both round to the nearest pixel: 10 horizontal units give (60 + 2) / 4 = 15 pixels, and 14
// vertical units give (182 + 4) / 8 = 23.
int PixelsY(int units) { return (units * 13 + 4) / 8; }

bool IsPushButton(const WindowEntry& entry) {
  // The type bits are masked so that only the push and default push types count, not other button
  // kinds.
  const DWORD type = entry.style & BS_TYPEMASK;
  return entry.className == "button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The default push button's id: DM_SETDEFID's, else the first item styled BS_DEFPUSHBUTTON; 0 when none.
int DefaultId(HWND dialog) {
  // Holds the table lock for the whole search, so callers must not already hold it. The first
  // BS_DEFPUSHBUTTON child in the table's order wins.
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(dialog);
  if (entry == nullptr) return 0;
  if (entry->defaultId != 0) return entry->defaultId;
  for (const auto& child : Table().windows) {
    if (child.second.parent == dialog && IsPushButton(child.second) &&
        (child.second.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return static_cast<int>(child.second.id);
  }
  return 0;
}

// What a window does with a message its procedure left alone.
LRESULT DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: return SetWindowTextA(window, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: return GetWindowTextA(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> guard(Table().mutex);
      const WindowEntry* entry = Find(window);
      // The length is the stored ANSI text's byte count, without a terminator.
      return entry != nullptr ? static_cast<LRESULT>(entry->text.size()) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
      // wParam indexes the window's two icon slots, so other values are refused; both messages
      // return the previous icon.
      if (wParam != ICON_SMALL && wParam != ICON_BIG) return 0;
      std::lock_guard<std::mutex> guard(Table().mutex);
      WindowEntry* entry = Find(window);
      if (entry == nullptr) return 0;
      HICON previous = entry->icons[wParam];
      if (message == WM_SETICON) entry->icons[wParam] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT: {
      std::lock_guard<std::mutex> guard(Table().mutex);
      WindowEntry* entry = Find(window);
      if (entry == nullptr || entry->className != "edit") return 0;
      if (message == EM_GETLIMITTEXT) return static_cast<LRESULT>(entry->textLimit);
      // A zero limit restores kDefaultEditLimit; only edit windows keep a limit, and others answer
      // 0.
      entry->textLimit = wParam == 0 ? detail::kDefaultEditLimit : static_cast<std::size_t>(wParam);
      return 0;
    }
    case DM_GETDEFID: {
      const int id = DefaultId(window);
      return id != 0 ? static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      std::lock_guard<std::mutex> guard(Table().mutex);
      WindowEntry* entry = Find(window);
      // Only dialogs keep a default id, and an id set here takes precedence over any
      // BS_DEFPUSHBUTTON style in DefaultId.
      if (entry == nullptr || entry->dialogProc == nullptr) return 0;
      entry->defaultId = static_cast<int>(wParam);
      return 1;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wParam are masked off before comparing with SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: {
      bool isDialog = false;
      {
        std::lock_guard<std::mutex> guard(Table().mutex);
        const WindowEntry* entry = Find(window);
        isDialog = entry != nullptr && entry->dialogProc != nullptr;
      }
      // A dialog is not destroyed on close; it is posted a Cancel click for its procedure to
      // handle later. Other windows are destroyed at once. The lock is dropped before these calls,
      // which may reach the table again.
      if (isDialog) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
      } else {
        DestroyWindow(window);
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

namespace {

// Makes the dialog and its items from the template and sends WM_INITDIALOG; null on a failure (error set).
HWND MakeDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogResource* resource = detail::FindDialogResource(instance, templateName);
  if (resource == nullptr) return nullptr;
  if (owner != nullptr && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // WS_VISIBLE is stripped so the dialog appears only when its caller shows it, after the items
  // exist and WM_INITDIALOG has run. Positions and sizes are template units turned into pixels.
  HWND dialog = CreateWindowExA(resource->exStyle | WS_EX_CONTROLPARENT, "#32770", resource->caption, resource->style & ~WS_VISIBLE,
                                PixelsX(resource->x), PixelsY(resource->y), PixelsX(resource->cx),
                                PixelsY(resource->cy), owner);
  if (dialog == nullptr) return nullptr;
  {
    std::lock_guard<std::mutex> guard(Table().mutex);
    WindowEntry* entry = Find(dialog);
    // The procedure is attached before any item exists. A template without a name is recorded by
    // id, so id 101 becomes "#101".
    entry->dialogProc = proc;
    entry->templateName = resource->name != nullptr ? resource->name : "#" + std::to_string(resource->id);
  }
  HWND firstTabStop = nullptr;
  for (std::size_t i = 0; i < resource->itemCount; ++i) {
    const DialogItemResource& item = resource->items[i];
    HWND child = CreateWindowExA(item.exStyle, item.windowClass, item.text, item.style | WS_CHILD, PixelsX(item.x),
                                 PixelsY(item.y), PixelsX(item.cx), PixelsY(item.cy), dialog);
    SetWindowLongPtrA(child, GWLP_ID, item.id);
    // The first enabled tab stop is remembered as the focus candidate passed with WM_INITDIALOG.
    if (firstTabStop == nullptr && (item.style & WS_TABSTOP) != 0 && (item.style & WS_DISABLED) == 0)
      firstTabStop = child;
  }
  const LRESULT focusWanted =
      SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), param);
  // A nonzero WM_INITDIALOG answer gives that item focus, if it still exists after the procedure
  // ran.
  if (focusWanted != 0 && firstTabStop != nullptr && IsWindow(firstTabStop)) SetFocus(firstTabStop);
  return dialog;
}

bool HasEnded(HWND dialog, INT_PTR* result) {
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(dialog);
  // A dialog already gone counts as ended with result -1.
  if (entry == nullptr) {
    *result = -1;
    return true;
  }
  *result = entry->result;
  return entry->ended;
}

// Only the dialog and its direct children match, which is the set whose posted messages die with
// it.
bool Belongs(HWND window, HWND dialog) { return window == dialog || GetParent(window) == dialog; }

// Clicks a button of the dialog as the user would: WM_COMMAND with BN_CLICKED from the button.
void Click(HWND dialog, int id) {
  // lParam is the button's handle, or null when no item has that id, so Enter may click IDOK with
  // a null lParam.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Does what the user did. Returns false when the dialog is to fail.
bool Apply(HWND dialog, const DialogInput& input) {
  switch (input.kind) {
    case DialogInput::Kind::kSetText: {
      HWND item = GetDlgItem(dialog, input.itemId);
      // Text for an item the dialog lacks is ignored, and the dialog goes on.
      if (item == nullptr) return true;
      SetFocus(item);
      std::string typed = Convert(input.text, CP_UTF8, CP_ACP);
      // An edit takes no more than its limit; the rest of what was typed is refused, key by key.
      const LRESULT limit = SendMessageA(item, EM_GETLIMITTEXT, 0, 0);
      // Only a positive limit truncates, so an item answering 0 takes the whole text; with a limit
      // of 5, "abcdefg" becomes "abcde".
      if (limit > 0 && typed.size() > static_cast<std::size_t>(limit)) typed.resize(static_cast<std::size_t>(limit));
      SetWindowTextA(item, typed.c_str());
      // EN_CHANGE is sent after the new text is set, so the procedure reads the updated value.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(input.itemId), EN_CHANGE),
                   reinterpret_cast<LPARAM>(item));
      return true;
    }
    case DialogInput::Kind::kPress: {
      HWND item = GetDlgItem(dialog, input.itemId);
      // A press on a disabled or missing item is ignored, as a click on it would be.
      if (item == nullptr || !IsWindowEnabled(item)) return true;
      Click(dialog, input.itemId);
      return true;
    }
    // Close goes through WM_SYSCOMMAND, whose default handling sends WM_CLOSE, which posts a
    // Cancel click for dialogs.
    case DialogInput::Kind::kClose: SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); return true;
    case DialogInput::Kind::kEnter: {
      // A push button with the focus takes Enter itself; otherwise the default button does.
      HWND focus = GetFocus();
      int focusedButton = 0;
      // Only a push button that is a direct child of this dialog counts as focused.
      if (focus != nullptr && GetParent(focus) == dialog) {
        std::lock_guard<std::mutex> guard(Table().mutex);
        const WindowEntry* entry = Find(focus);
        if (entry != nullptr && IsPushButton(*entry)) focusedButton = static_cast<int>(entry->id);
      }
      if (focusedButton != 0) {
        Click(dialog, focusedButton);
        return true;
      }
      // With neither a focused push button nor a default id, IDOK is clicked even if no such item
      // exists.
      const int id = DefaultId(dialog);
      Click(dialog, id != 0 ? id : IDOK);
      return true;
    }
    case DialogInput::Kind::kEscape: Click(dialog, IDCANCEL); return true;
    case DialogInput::Kind::kAbandon: return false;
  }
  return true;
}

DialogInput NextInput(HWND dialog, int& unansweredEscapes) {
  const std::shared_ptr<DialogInputSource> source = detail::InstalledDialogInputSource();
  // Copying the shared pointer keeps the installed source alive for this call even if it is
  // replaced meanwhile; an empty source counts as none.
  if (source && *source) return (*source)(ViewDialog(dialog));
  // Nobody answers: Escape once, then give up rather than wait for ever.
  DialogInput input;
  // The counter lives in the modal loop, so the first unanswered request yields Escape and the
  // second abandons the dialog.
  input.kind = unansweredEscapes++ == 0 ? DialogInput::Kind::kEscape : DialogInput::Kind::kAbandon;
  return input;
}

}  // namespace

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  WNDPROC windowProc = nullptr;
  {
    // Both procedures are copied under the lock and called after it is released, since they may
    // send messages and so lock the table again.
    std::lock_guard<std::mutex> guard(Table().mutex);
    const WindowEntry* entry = Find(window);
    if (entry == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    proc = entry->dialogProc;
    windowProc = entry->windowProc;
  }
  // A window procedure takes every message itself and gets no default handling from here.
  if (windowProc != nullptr) return windowProc(window, message, wParam, lParam);
  if (proc != nullptr) {
    const INT_PTR handled = proc(window, message, wParam, lParam);
    // A dialog procedure's nonzero answer is the result. For WM_INITDIALOG a zero answer is
    // returned as 0, so the first tab stop gets no focus.
    if (handled != 0) return handled;
    if (message == WM_INITDIALOG) return 0;
  }
  return DefaultHandling(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  {
    std::lock_guard<std::mutex> guard(Posted().mutex);
    Posted().messages.push_back({window, message, wParam, lParam});
  }
  // The wake comes after the push and outside the lock, so a thread in WaitMessage finds the
  // message when it wakes.
  posix::WakeMessageWait();
  return 1;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return 0;
  std::lock_guard<std::mutex> guard(Posted().mutex);
  auto& messages = Posted().messages;
  for (auto posted = messages.begin(); posted != messages.end(); ++posted) {
    if (window != nullptr && posted->hwnd != window) continue;
    // A zero range takes every message; otherwise both bounds are inclusive.
    if ((first != 0 || last != 0) && (posted->message < first || posted->message > last)) continue;
    *message = *posted;
    // The message is copied before the erase, and the search stops at the first match.
    if ((remove & PM_REMOVE) != 0) messages.erase(posted);
    return 1;
  }
  return 0;
}

LRESULT DispatchMessageA(const MSG* message) {
  // Messages of windows destroyed since posting are dropped with 0.
  if (message == nullptr || !IsWindow(message->hwnd)) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (const auto error = faults::Failure("DialogBoxParamA", ERROR_NOT_ENOUGH_MEMORY)) {
    SetLastError(*error);
    return -1;
  }
  // Focus is saved before the dialog exists, to be restored after it is gone.
  const HWND focusBefore = GetFocus();
  HWND dialog = MakeDialog(instance, templateName, owner, proc, param);
  if (dialog == nullptr) return -1;
  // The owner is disabled only if it was enabled, and only then enabled again afterwards.
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, 0);
  ShowWindow(dialog, SW_SHOW);

  INT_PTR result = -1;
  int unansweredEscapes = 0;
  while (!HasEnded(dialog, &result)) {
    MSG message{};
    // Posted messages go first, so input is asked for only when the queue is empty.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Messages of other windows wait in the queue of a modal loop too, and are delivered here.
      DispatchMessageA(&message);
      continue;
    }
    // Abandoned input ends the loop with -1 even though EndDialog was never called.
    if (!Apply(dialog, NextInput(dialog, unansweredEscapes))) {
      result = -1;
      break;
    }
  }
  // Messages still posted to the dialog die with it.
  {
    std::lock_guard<std::mutex> guard(Posted().mutex);
    auto& messages = Posted().messages;
    for (auto posted = messages.begin(); posted != messages.end();)
      posted = Belongs(posted->hwnd, dialog) ? messages.erase(posted) : posted + 1;
  }
  // The dialog may already have been destroyed while the loop ran.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (ownerWasEnabled) EnableWindow(owner, 1);
  // Focus returns to the window that had it if that window still exists, else to the owner.
  if (focusBefore != nullptr && IsWindow(focusBefore)) {
    SetFocus(focusBefore);
  } else if (owner != nullptr) {
    SetFocus(owner);
  }
  return result;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (const auto error = faults::Failure("CreateDialogParamA", ERROR_NOT_ENOUGH_MEMORY)) {
    SetLastError(*error);
    return nullptr;
  }
  const DialogResource* resource = detail::FindDialogResource(instance, templateName);
  // The resource is looked up again because MakeDialog strips WS_VISIBLE; only a template styled
  // visible is shown.
  HWND dialog = MakeDialog(instance, templateName, owner, proc, param);
  if (dialog != nullptr && resource != nullptr && (resource->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  {
    std::lock_guard<std::mutex> guard(Table().mutex);
    WindowEntry* entry = Find(dialog);
    if (entry == nullptr || entry->dialogProc == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    // EndDialog only records the result. The modal loop sees it at its next HasEnded check and
    // destroys the dialog there.
    entry->ended = true;
    entry->result = result;
  }
  return 1;
}

DialogView ViewDialog(HWND dialog) {
  DialogView view;
  // DefaultId and GetFocus run before the table lock is taken, since DefaultId takes that lock
  // itself.
  const int defaultId = DefaultId(dialog);
  const HWND focus = GetFocus();
  std::lock_guard<std::mutex> guard(Table().mutex);
  const WindowEntry* entry = Find(dialog);
  // Any handle that is not a live dialog gives an empty view.
  if (entry == nullptr || entry->dialogProc == nullptr) return view;
  view.dialog = dialog;
  view.owner = entry->owner;
  view.templateName = entry->templateName;
  view.caption = Convert(entry->text, CP_ACP, CP_UTF8);
  view.smallIcon = entry->icons[ICON_SMALL];
  view.bigIcon = entry->icons[ICON_BIG];
  for (const auto& child : Table().windows) {
    if (child.second.parent != dialog) continue;
    DialogItemView item;
    item.id = static_cast<int>(child.second.id);
    item.windowClass = child.second.className;
    item.text = Convert(child.second.text, CP_ACP, CP_UTF8);
    item.style = child.second.style;
    item.isDefault = defaultId != 0 && item.id == defaultId && IsPushButton(child.second);
    // hasFocus compares with the focus read before the lock; textLimit is filled only for edit
    // items.
    item.hasFocus = child.first == focus;
    if (child.second.className == "edit") item.textLimit = static_cast<int>(child.second.textLimit);
    view.items.push_back(std::move(item));
  }
  return view;
}

}  // namespace win
