// Dialogs on Win32: the system's own dialog manager runs templates built in memory from the module's resource
// table (dialog_template.cpp). Every dialog of the port has one dialog procedure of ours in front of the
// caller's, which knows the template's name and, for modal dialogs, drives the installed dialog input source.
//
// The input source on Win32: when a modal dialog has an installed source, its procedure posts itself a private
// message once WM_INITDIALOG is done. The dialog's own modal loop delivers it; once no other posted message or
// input waits (the loop's idle point), the source is shown the dialog and its answer goes to the dialog as
// the user's input would: WM_SETTEXT to the item after moving the focus there, BM_CLICK to a button, Enter and
// Escape as WM_KEYDOWN to the focused item (so the dialog manager picks the button), the close box as
// WM_SYSCOMMAND SC_CLOSE. Then the next question is posted. Without a source the dialog waits for its real
// user. The fault switches fail the calls before anything is made, as on POSIX.
#include "platform/win/dialog.h"
#include "platform/win/dialog_input.h"
#include "fault_points.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dialog_answering.h"
#include "dialog_input_source.h"
#include "dialog_resources.h"
#include "dialog_template.h"
#include "wide_text.h"
#include "win32.h"

namespace win {
namespace {

// What our procedure knows of one dialog.
struct Binding {
  DLGPROC proc = nullptr;
  std::string templateName;
  bool modal = false;
  bool ended = false;
  int deferrals = 0;  // questions put off in a row because other messages were waiting
};

struct Bindings {
  std::mutex mutex;
  std::map<::HWND, Binding> dialogs;
};

Bindings& Bound() {
  static Bindings* bound = new Bindings;
  return *bound;
}

// The binding of the dialog being made on this thread, taken by its first message.
thread_local const Binding* pendingBinding = nullptr;

// The modal dialogs open on this thread, innermost last. Only the innermost one asks the source: a question of
// an outer dialog that a nested dialog's loop delivers is dropped, and asked again once the nested one ends.
thread_local std::vector<::HWND> modalDialogs;

std::shared_ptr<DialogInputSource> CurrentSource() { return detail::InstalledDialogInputSource(); }

UINT AskMessage() {
  static const UINT message = ::RegisterWindowMessageA("Brondel.DialogInput.Ask");
  return message;
}

// How often a question is put off for waiting messages before it is asked anyway (a window that posts itself
// messages for ever must not keep the source from answering).
constexpr int kMostDeferrals = 1000;

// The marks every copy of this side of the port puts on its dialogs, so that another copy (the host's thread
// hook, dialog_thread_hook.cpp) knows a dialog of the port: its template's name (the text lives in the making
// copy's binding as long as the window) and whether it is modal.
constexpr char kTemplateProperty[] = "Brondel.Dialog.Template";
constexpr char kModalProperty[] = "Brondel.Dialog.Modal";

std::string ClassName(::HWND window) {
  char name[256] = "";
  ::GetClassNameA(window, name, sizeof name);
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsDialogWindow(::HWND window) { return ::IsWindow(window) && ClassName(window) == "#32770"; }

bool IsPushButton(::HWND window) {
  if (ClassName(window) != "button") return false;
  const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Applies the user's input; false when nobody is left to answer.
bool Apply(::HWND dialog, const DialogInput& input) {
  switch (input.kind) {
    case DialogInput::Kind::kSetText: {
      ::HWND item = ::GetDlgItem(dialog, input.itemId);
      if (item == nullptr) return true;
      ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
      std::wstring text = detail::WideFromUtf8(input.text);
      // WM_SETTEXT passes an edit's limit by; typed keys do not.
      if (ClassName(item) == "edit") {
        const LRESULT limit = ::SendMessageW(item, EM_GETLIMITTEXT, 0, 0);
        if (limit > 0 && text.size() > static_cast<std::size_t>(limit)) text.resize(static_cast<std::size_t>(limit));
      }
      ::SendMessageW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return true;
    }
    case DialogInput::Kind::kPress: {
      ::HWND item = ::GetDlgItem(dialog, input.itemId);
      if (item != nullptr && ::IsWindowEnabled(item)) ::SendMessageA(item, BM_CLICK, 0, 0);
      return true;
    }
    case DialogInput::Kind::kClose: ::SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); return true;
    case DialogInput::Kind::kEnter:
    case DialogInput::Kind::kEscape: {
      ::HWND focus = ::GetFocus();
      if (focus == nullptr || (focus != dialog && !::IsChild(dialog, focus))) focus = dialog;
      const WPARAM key = input.kind == DialogInput::Kind::kEnter ? VK_RETURN : VK_ESCAPE;
      ::PostMessageA(focus, WM_KEYDOWN, key, 1);
      return true;
    }
    case DialogInput::Kind::kAbandon: return false;
  }
  return true;
}

// The source's turn for one of this copy's dialogs, at the modal loop's idle point.
void Ask(::HWND dialog) {
  int* deferrals = nullptr;
  {
    std::lock_guard<std::mutex> guard(Bound().mutex);
    const auto found = Bound().dialogs.find(dialog);
    if (found == Bound().dialogs.end() || found->second.ended) return;
    deferrals = &found->second.deferrals;  // the node stays until this thread destroys the dialog
  }
  detail::AnswerAtIdlePoint(dialog, AskMessage(), *deferrals, [](::HWND asked) {
    if (!detail::AnswerFromDialogSource(asked, [](::HWND ended) { EndDialog(ended, -1); })) return false;
    std::lock_guard<std::mutex> guard(Bound().mutex);
    const auto found = Bound().dialogs.find(asked);
    return found != Bound().dialogs.end() && !found->second.ended;
  });
}

INT_PTR CALLBACK DialogProcedure(::HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  bool modal = false;
  const char* templateName = nullptr;
  {
    std::lock_guard<std::mutex> guard(Bound().mutex);
    auto found = Bound().dialogs.find(dialog);
    if (found == Bound().dialogs.end() && pendingBinding != nullptr) {
      found = Bound().dialogs.emplace(dialog, *pendingBinding).first;
      pendingBinding = nullptr;
    }
    if (found != Bound().dialogs.end()) {
      proc = found->second.proc;
      modal = found->second.modal;
      templateName = found->second.templateName.c_str();
    }
  }
  if (message == WM_INITDIALOG && templateName != nullptr) {
    // Before the caller's procedure runs: a message box it shows from WM_INITDIALOG nests in a marked dialog.
    ::SetPropA(dialog, kTemplateProperty, const_cast<char*>(templateName));
    if (modal) ::SetPropA(dialog, kModalProperty, reinterpret_cast<HANDLE>(1));
  }
  if (message == AskMessage()) {
    Ask(dialog);
    return TRUE;
  }
  const INT_PTR result = proc != nullptr ? proc(dialog, message, wParam, lParam) : FALSE;
  if (message == WM_INITDIALOG && modal) {
    modalDialogs.push_back(dialog);
    if (CurrentSource()) ::PostMessageA(dialog, AskMessage(), 0, 0);
  }
  if (message == WM_NCDESTROY) {
    ::RemovePropA(dialog, kTemplateProperty);
    ::RemovePropA(dialog, kModalProperty);
    std::lock_guard<std::mutex> guard(Bound().mutex);
    Bound().dialogs.erase(dialog);
  }
  return result;
}

// Sets the binding the next dialog made on this thread takes, and puts back the one before.
class PendingBinding {
 public:
  explicit PendingBinding(const Binding& binding) : previous_(pendingBinding) { pendingBinding = &binding; }
  ~PendingBinding() { pendingBinding = previous_; }
  PendingBinding(const PendingBinding&) = delete;
  PendingBinding& operator=(const PendingBinding&) = delete;

 private:
  const Binding* previous_;
};

}  // namespace

namespace detail {

std::vector<::HWND>& ModalDialogsOfThread() { return modalDialogs; }

bool IsOwnDialog(::HWND dialog) {
  std::lock_guard<std::mutex> guard(Bound().mutex);
  return Bound().dialogs.count(dialog) != 0;
}

bool IsPortDialog(::HWND dialog) { return ::GetPropA(dialog, kTemplateProperty) != nullptr; }

bool IsModalPortDialog(::HWND dialog) { return ::GetPropA(dialog, kModalProperty) != nullptr; }

std::string PortDialogTemplate(::HWND dialog) {
  const auto* name = static_cast<const char*>(::GetPropA(dialog, kTemplateProperty));
  return name != nullptr ? std::string(name) : std::string();
}

void AnswerAtIdlePoint(::HWND dialog, UINT ask, int& deferrals, const std::function<bool(::HWND)>& answer) {
  if (modalDialogs.empty() || modalDialogs.back() != dialog) return;
  const DWORD waiting = HIWORD(::GetQueueStatus(QS_POSTMESSAGE | QS_INPUT | QS_SENDMESSAGE));
  if (waiting != 0 && deferrals < kMostDeferrals) {
    ++deferrals;
    ::PostMessageA(dialog, ask, 0, 0);
    return;
  }
  deferrals = 0;
  if (answer(dialog)) ::PostMessageA(dialog, ask, 0, 0);
}

void AskAgain(::HWND dialog) {
  if (!IsOwnDialog(dialog)) return AskForeignAgain(dialog);
  if (CurrentSource()) ::PostMessageA(dialog, AskMessage(), 0, 0);
}

bool AnswerFromDialogSource(::HWND dialog, const std::function<void(::HWND)>& abandon) {
  const std::shared_ptr<DialogInputSource> source = CurrentSource();
  if (!source || !*source) return false;  // the real user answers from here on
  if (!Apply(dialog, (*source)(ViewDialog(dialog)))) {
    abandon(dialog);
    return false;
  }
  return true;
}

}  // namespace detail

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (const auto error = faults::Failure("DialogBoxParamA", ERROR_NOT_ENOUGH_MEMORY)) {
    ::SetLastError(*error);
    return -1;
  }
  const DialogResource* resource = detail::FindDialogResource(instance, templateName);
  if (resource == nullptr) return -1;
  if (owner != nullptr && !::IsWindow(static_cast<::HWND>(owner))) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  const std::vector<WORD> dialogTemplate = detail::BuildDialogTemplate(*resource);
  Binding binding;
  binding.proc = proc;
  binding.templateName = detail::TemplateNameText(*resource);
  binding.modal = true;
  const std::size_t enclosing = modalDialogs.size();
  INT_PTR result = -1;
  {
    PendingBinding pending(binding);
    result = ::DialogBoxIndirectParamA(static_cast<::HINSTANCE>(instance),
                                       reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                       static_cast<::HWND>(owner), &DialogProcedure, param);
  }
  const DWORD error = ::GetLastError();
  modalDialogs.resize(enclosing);
  if (!modalDialogs.empty()) detail::AskAgain(modalDialogs.back());
  ::SetLastError(error);
  return result;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  if (const auto error = faults::Failure("CreateDialogParamA", ERROR_NOT_ENOUGH_MEMORY)) {
    ::SetLastError(*error);
    return nullptr;
  }
  const DialogResource* resource = detail::FindDialogResource(instance, templateName);
  if (resource == nullptr) return nullptr;
  if (owner != nullptr && !::IsWindow(static_cast<::HWND>(owner))) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::vector<WORD> dialogTemplate = detail::BuildDialogTemplate(*resource);
  Binding binding;
  binding.proc = proc;
  binding.templateName = detail::TemplateNameText(*resource);
  PendingBinding pending(binding);
  return ::CreateDialogIndirectParamA(static_cast<::HINSTANCE>(instance),
                                      reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                      static_cast<::HWND>(owner), &DialogProcedure, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  ::HWND native = static_cast<::HWND>(dialog);
  if (!IsDialogWindow(native)) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(Bound().mutex);
    const auto found = Bound().dialogs.find(native);
    if (found != Bound().dialogs.end()) found->second.ended = true;
  }
  return ::EndDialog(native, result);
}

DialogView ViewDialog(HWND dialog) {
  DialogView view;
  ::HWND native = static_cast<::HWND>(dialog);
  if (!IsDialogWindow(native)) return view;
  view.dialog = dialog;
  view.owner = ::GetWindow(native, GW_OWNER);
  {
    std::lock_guard<std::mutex> guard(Bound().mutex);
    const auto found = Bound().dialogs.find(native);
    if (found != Bound().dialogs.end()) view.templateName = found->second.templateName;
  }
  if (view.templateName.empty()) view.templateName = detail::PortDialogTemplate(native);
  view.caption = detail::WindowText(native);
  view.smallIcon = reinterpret_cast<HICON>(::SendMessageA(native, WM_GETICON, ICON_SMALL, 0));
  view.bigIcon = reinterpret_cast<HICON>(::SendMessageA(native, WM_GETICON, ICON_BIG, 0));
  const LRESULT defId = ::SendMessageA(native, DM_GETDEFID, 0, 0);
  const int defaultId = HIWORD(defId) == DC_HASDEFID ? static_cast<int>(LOWORD(defId)) : 0;
  const ::HWND focus = ::GetFocus();
  for (::HWND child = ::GetWindow(native, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    DialogItemView item;
    item.id = static_cast<int>(::GetWindowLongPtrA(child, GWLP_ID));
    item.windowClass = ClassName(child);
    item.text = detail::WindowText(child);
    item.style = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
    item.isDefault = defaultId != 0 && item.id == defaultId && IsPushButton(child);
    item.hasFocus = child == focus;
    if (item.windowClass == "edit") item.textLimit = static_cast<int>(::SendMessageW(child, EM_GETLIMITTEXT, 0, 0));
    view.items.push_back(std::move(item));
  }
  return view;
}

std::string detail::WindowText(::HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, &text[0], length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return detail::Utf8FromWide(text.c_str());
}

}  // namespace win
