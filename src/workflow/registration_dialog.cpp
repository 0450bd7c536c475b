// The registration dialog: the user confirms or types the product's user code.
#include <string>

#include "drawing/wait_cursor.h"
#include "drawing/xml_elements.h"
#include "workflow/host_command_text.h"
#include "platform/acad/host.h"
#include "platform/win.h"
#include "command_texts.h"
#include "workflow/plugin_resources.h"
#include "product_names.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/utilities.h"
#include "workflow/vx_conn.h"

namespace {

constexpr int kUserCodeLength = 10;
constexpr char kEmptyCode[] = "User code can not be empty";
constexpr char kUnusableCode[] = "User code can not hold blanks or control characters";
// The field gives a character the code page lacks as "?", so "?" can not tell one code from another.
constexpr char kOutsideCodePage[] = "User code can not hold \"?\" or characters the Windows code page lacks";
constexpr char kReplaceQuestion[] = "User code is already in use.\nDo you want to replace existing product?";

// The module that carries the dialog resources, with this code (the plug-in, whichever release it is built for).
win::HMODULE PluginModule() {
  win::HMODULE module = nullptr;
  win::GetModuleHandleExA(win::GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | win::GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<const char*>(&plugin_resources::Table()), &module);
  return module;
}

// "Brondel Vexor plugin", a blank and the plug-in's product version.
std::string DialogCaption() {
  char path[win::MAX_PATH] = {};
  win::GetModuleFileNameA(PluginModule(), path, sizeof path);
  const std::string full(path);
  const std::string::size_type slash = full.find_last_of("/\\");
  const std::string fileName = slash == std::string::npos ? full : full.substr(slash + 1);
  return std::string(support::kProductTitle) + " " + support::GetModuleVersionText(fileName.c_str());
}

void ShowError(const char* text) {
  support::ShowMessageBox(acad::adsw_acadMainWnd(), text, DialogCaption().c_str(), win::MB_ICONERROR);
}

VxConn* SessionOf(win::HWND dialog) {
  return reinterpret_cast<VxConn*>(win::GetWindowLongPtrA(dialog, win::GWLP_USERDATA));
}

win::INT_PTR OnInitDialog(win::HWND dialog, win::LPARAM parameter) {
  VXUtils::VXWaitCursor wait;
  win::SetWindowLongPtrA(dialog, win::GWLP_USERDATA, parameter);
  const win::HMODULE module = PluginModule();
  win::SendMessageA(dialog, win::WM_SETICON, win::ICON_SMALL,
                    reinterpret_cast<win::LPARAM>(win::LoadIconA(module, win::MAKEINTRESOURCEA(plugin_resources::kSmallIcon))));
  win::SendMessageA(dialog, win::WM_SETICON, win::ICON_BIG,
                    reinterpret_cast<win::LPARAM>(win::LoadIconA(module, win::MAKEINTRESOURCEA(plugin_resources::kLargeIcon))));
  support::CenterWindow(dialog);
  win::SetFocus(win::GetDlgItem(dialog, win::IDOK));
  // The user sees the limit while typing: the field takes no more than the code that is read.
  win::SendMessageA(win::GetDlgItem(dialog, plugin_resources::kUserCodeItem), win::EM_LIMITTEXT, kUserCodeLength, 0);
  if (VxConn* conn = SessionOf(dialog)) {
    // A host that counts parts but refuses one of their codes leaves the field empty.
    try {
      const std::string code = conn->GetFirstFreeUserCode(product_names::kSilencerClass, "");
      win::SetDlgItemTextA(dialog, plugin_resources::kUserCodeItem, code.c_str());
    } catch (...) {
      support::PrintCaughtException("GetFirstFreeUserCode", __FILE__, __LINE__, "RegistrationDialog");
    }
  }
  return 1;
}

void OnOk(win::HWND dialog) {
  char code[kUserCodeLength + 1] = {};
  win::GetDlgItemTextA(dialog, plugin_resources::kUserCodeItem, code, sizeof code);
  if (code[0] == '\0') {
    ShowError(kEmptyCode);
    return;
  }
  if (!host_command_text::IsSafeAnswer(code)) {
    ShowError(kUnusableCode);
    return;
  }
  if (std::string(code).find('?') != std::string::npos) {
    ShowError(kOutsideCodePage);
    return;
  }
  VxConn* conn = SessionOf(dialog);
  if (conn == nullptr) return;
  if (!conn->deviceElement.IsNull()) VXUtils::GetOrCreateChildElement(conn->deviceElement, "UserCode").SetText(code);
  if (conn->IsUserCodeInUse(product_names::kSilencerClass, code) &&
      support::ShowMessageBox(acad::adsw_acadMainWnd(), kReplaceQuestion, DialogCaption().c_str(),
                              win::MB_ICONWARNING | win::MB_YESNO) != win::IDYES)
    return;
  if (!conn->deviceElement.IsNull()) conn->deviceElement.SetAttribute("UserCode", code);
  win::EndDialog(dialog, win::IDOK);
}

win::INT_PTR RegistrationDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  try {
    switch (message) {
      case win::WM_INITDIALOG: return OnInitDialog(dialog, lParam);
      case win::WM_CLOSE:
        win::PostMessageA(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
        return 1;
      case win::WM_COMMAND:
        switch (win::LOWORD(wParam)) {
          case win::IDCANCEL: win::EndDialog(dialog, win::IDCANCEL); return 1;
          case win::IDOK: OnOk(dialog); return 1;
          default: return 0;
        }
      default: return 0;
    }
  } catch (...) {
    // Nothing may leave a dialog procedure; the dialog stays as it was.
    support::PrintCaughtException("RegistrationDialog", __FILE__, __LINE__, "RegistrationDialog");
    return 1;
  }
}

}  // namespace

int ShowRegistrationDialog(win::HWND owner, VxConn& conn) {
  const win::INT_PTR result = win::DialogBoxParamA(PluginModule(), plugin_resources::kRegistrationDialog, owner,
                                                   &RegistrationDialogProc, reinterpret_cast<win::LPARAM>(&conn));
  // A dialog that could not be shown is no choice of the designer's: say so, unlike a Cancel.
  if (result == -1)
    support::PrintToCommandLine(kRegistrationDialogFailedFormat, support::kProductTitle,
                                static_cast<unsigned long>(win::GetLastError()));
  return result == win::IDOK ? 0 : -1;
}
