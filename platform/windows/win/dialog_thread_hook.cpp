// Answers for dialogs that other modules make. On Windows each module links its own copy of this side of the
// port, and a module's copy has no source installed: its dialogs, and the system's message boxes it shows,
// wait for a real user. A copy whose sources should answer them hooks the thread they are made on:
// WH_CALLWNDPROCRET sees WM_INITDIALOG of every dialog of the thread (and WM_NCDESTROY when it goes), and the
// question is a private message posted to the dialog, taken by WH_GETMESSAGE when the dialog's modal loop
// removes it (that loop's idle point). A modal dialog of the port (marked by the copy that made it) is
// answered by this copy's dialog input source as its own dialogs are (dialog.cpp); a system message box
// (MessageBoxA: class #32770, its text the static item 0xFFFF) is read back from its window and answered by
// this copy's message-box answer source.
#include "platform/win/dialog_input.h"
#include "platform/win/message_box.h"

#include <algorithm>
#include <map>
#include <string>

#include "dialog_answering.h"
#include "dialog_input_source.h"
#include "message_box_source.h"
#include "wide_text.h"
#include "win32.h"

namespace win {
namespace {

enum class Kind { kPortDialog, kMessageBox };

struct Foreign {
  Kind kind;
  int deferrals = 0;
};

// The dialogs of other copies and of the system that this thread's hook answers.
thread_local std::map<::HWND, Foreign> foreignDialogs;
thread_local HHOOK afterCallHook = nullptr;
thread_local HHOOK getMessageHook = nullptr;

UINT ForeignAskMessage() {
  static const UINT message = ::RegisterWindowMessageA("Brondel.DialogInput.AskForeign");
  return message;
}

constexpr int kMessageBoxTextId = 0xFFFF;

bool IsDialogClass(::HWND window) {
  char name[16] = "";
  return ::GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == "#32770";
}

// The buttons a message box can have, in the order the system places them for each type.
struct BoxType {
  UINT type;
  std::vector<int> buttons;
};
const std::vector<BoxType>& BoxTypes() {
  static const std::vector<BoxType> types = {
      {MB_OK, {IDOK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}},
      {0x2 /* MB_ABORTRETRYIGNORE */, {3, 4, 5}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
      {MB_YESNO, {IDYES, IDNO}},
      {0x5 /* MB_RETRYCANCEL */, {4, IDCANCEL}},
      {0x6 /* MB_CANCELTRYCONTINUE */, {IDCANCEL, 10, 11}},
  };
  return types;
}

// An item the box shows (its own style: the box itself is not visible yet when it is initialised).
bool Shown(::HWND item) { return (::GetWindowLongPtrA(item, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<int> ButtonsOf(::HWND box) {
  std::vector<int> buttons;
  for (::HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    ::GetClassNameA(child, name, sizeof name);
    const int id = static_cast<int>(::GetWindowLongPtrA(child, GWLP_ID));
    if (_stricmp(name, "button") == 0 && Shown(child) && id != IDHELP) buttons.push_back(id);
  }
  std::sort(buttons.begin(), buttons.end());
  return buttons;
}

// The default button: the one styled so (the system sets the style when it makes the box; the dialog's
// DM_GETDEFID may still name IDOK then), else the one DM_GETDEFID names.
int DefaultButtonOf(::HWND box) {
  for (::HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    ::GetClassNameA(child, name, sizeof name);
    const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
    if (_stricmp(name, "button") == 0 && Shown(child) && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return static_cast<int>(::GetWindowLongPtrA(child, GWLP_ID));
    }
  }
  const LRESULT defId = ::SendMessageA(box, DM_GETDEFID, 0, 0);
  return HIWORD(defId) == DC_HASDEFID ? static_cast<int>(LOWORD(defId)) : 0;
}

// A box the system's MessageBoxA made: a dialog of the system's class with the text item, not the port's.
bool IsSystemMessageBox(::HWND dialog) {
  if (detail::IsPortDialog(dialog)) return false;
  ::HWND text = ::GetDlgItem(dialog, kMessageBoxTextId);
  if (text == nullptr) return false;
  const std::vector<int> buttons = ButtonsOf(dialog);
  for (const BoxType& type : BoxTypes()) {
    std::vector<int> sorted = type.buttons;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == buttons) return true;
  }
  return false;
}

// The icon a box shows, told by comparing its icon item's handle with the system's shared icons (the ones
// MessageBoxA loads); a box without a visible icon has none.
UINT IconOf(::HWND box) {
  for (::HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) != SS_ICON || !Shown(child)) continue;
    const auto shown = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    if (shown == nullptr) continue;
    const struct {
      LPCSTR icon;
      UINT type;
    } icons[] = {{IDI_HAND, MB_ICONERROR},
                 {IDI_QUESTION, MB_ICONQUESTION},
                 {IDI_EXCLAMATION, MB_ICONWARNING},
                 {IDI_ASTERISK, MB_ICONINFORMATION}};
    for (const auto& icon : icons) {
      if (::LoadIconA(nullptr, icon.icon) == shown) return icon.type;
    }
  }
  return 0;
}

// The box as its caller asked for it, as far as the window tells: buttons, default button and icon exactly;
// the modality as system-modal (topmost), owned (owner-modal) or ownerless (read as task-modal: an
// application-modal box without owner looks the same).
MessageBoxRequest ReadMessageBox(::HWND box) {
  MessageBoxRequest request;
  request.owner = ::GetWindow(box, GW_OWNER);
  request.caption = detail::WindowText(box);
  request.text = detail::WindowText(::GetDlgItem(box, kMessageBoxTextId));
  const std::vector<int> buttons = ButtonsOf(box);
  const int defaultId = DefaultButtonOf(box);
  for (const BoxType& type : BoxTypes()) {
    std::vector<int> sorted = type.buttons;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != buttons) continue;
    request.type = type.type;
    const auto at = std::find(type.buttons.begin(), type.buttons.end(), defaultId);
    if (at != type.buttons.end()) request.type |= static_cast<UINT>(at - type.buttons.begin()) << 8;  // MB_DEFBUTTONn
    break;
  }
  request.type |= IconOf(box);
  if (::GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) {
    request.type |= MB_SYSTEMMODAL;
  } else if (request.owner == nullptr) {
    request.type |= MB_TASKMODAL;
  }
  return request;
}

// The source's answer goes to the box as the click of that button would; 0 fails the box.
void AnswerMessageBox(::HWND box) {
  const MessageBoxAnswerSource source = detail::InstalledMessageBoxAnswerSource();
  if (!source) return;  // the real user answers
  const int answer = source(ReadMessageBox(box));
  ::HWND button = answer != 0 ? ::GetDlgItem(box, answer) : nullptr;
  if (button != nullptr) {
    ::SendMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  } else {
    ::EndDialog(box, answer);
  }
}

void Ask(::HWND dialog) {
  const auto found = foreignDialogs.find(dialog);
  if (found == foreignDialogs.end()) return;
  const Kind kind = found->second.kind;
  detail::AnswerAtIdlePoint(dialog, ForeignAskMessage(), found->second.deferrals, [kind](::HWND asked) {
    if (kind == Kind::kMessageBox) {
      AnswerMessageBox(asked);
      return false;  // a box takes one answer
    }
    if (!detail::AnswerFromDialogSource(asked, [](::HWND ended) { ::EndDialog(ended, -1); })) return false;
    return ::IsWindow(asked) && foreignDialogs.count(asked) != 0;
  });
}

// A dialog of this thread has been initialised: one of another copy, or a system message box, is adopted
// when this copy has a source for it.
void Adopt(::HWND dialog) {
  if (!IsDialogClass(dialog) || detail::IsOwnDialog(dialog) || foreignDialogs.count(dialog) != 0) return;
  Kind kind;
  if (detail::IsPortDialog(dialog)) {
    if (!detail::IsModalPortDialog(dialog) || !detail::InstalledDialogInputSource()) return;
    kind = Kind::kPortDialog;
  } else if (IsSystemMessageBox(dialog)) {
    if (!detail::InstalledMessageBoxAnswerSource()) return;
    kind = Kind::kMessageBox;
  } else {
    return;  // another dialog of the system: its user answers
  }
  foreignDialogs.emplace(dialog, Foreign{kind});
  detail::ModalDialogsOfThread().push_back(dialog);
  ::PostMessageA(dialog, ForeignAskMessage(), 0, 0);
}

void Forget(::HWND dialog) {
  if (foreignDialogs.erase(dialog) == 0) return;
  std::vector<::HWND>& modal = detail::ModalDialogsOfThread();
  modal.erase(std::remove(modal.begin(), modal.end(), dialog), modal.end());
  if (!modal.empty()) detail::AskAgain(modal.back());
}

LRESULT CALLBACK AfterCall(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_INITDIALOG) Adopt(call->hwnd);
    if (call->message == WM_NCDESTROY) Forget(call->hwnd);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK OnGetMessage(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    auto* message = reinterpret_cast<::MSG*>(lParam);
    if (message->message == ForeignAskMessage()) {
      const ::HWND dialog = message->hwnd;
      message->message = WM_NULL;  // taken here; the dialog's procedure does not know it
      Ask(dialog);
    }
  }
  return ::CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

namespace detail {

void AskForeignAgain(::HWND dialog) {
  if (foreignDialogs.count(dialog) != 0) ::PostMessageA(dialog, ForeignAskMessage(), 0, 0);
}

}  // namespace detail

BOOL AnswerDialogsOfThread() {
  if (afterCallHook != nullptr) return TRUE;
  const DWORD thread = ::GetCurrentThreadId();
  afterCallHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterCall, nullptr, thread);
  getMessageHook = ::SetWindowsHookExW(WH_GETMESSAGE, &OnGetMessage, nullptr, thread);
  if (afterCallHook == nullptr || getMessageHook == nullptr) {
    const DWORD error = ::GetLastError();
    for (HHOOK* hook : {&afterCallHook, &getMessageHook}) {
      if (*hook != nullptr) ::UnhookWindowsHookEx(*hook);
      *hook = nullptr;
    }
    ::SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace win
