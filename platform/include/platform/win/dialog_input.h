// Input of modal dialogs, for the CAD host stand-in and tests (a switch of this platform, not a platform call).
//
// While a modal dialog waits for its user, the installed input source is shown the dialog as it stands and
// returns the next thing the user does; only the innermost modal dialog asks. Without a source, a dialog is
// answered with Escape on POSIX; on Windows its real user answers. On Windows the answers reach the system's
// dialog manager as the user's input would (keys, clicks, typed text), asked at the modal loop's idle point.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/types.h"

namespace win {

// One item as the user would see it.
struct DialogItemView {
  int id = 0;
  std::string windowClass;
  std::string text;  // UTF-8 (converted from the ANSI code page)
  DWORD style = 0;
  bool isDefault = false;  // the default push button
  bool hasFocus = false;
  int textLimit = 0;  // edit items: the most characters the user can type (EM_GETLIMITTEXT)
};

struct DialogView {
  HWND dialog = nullptr;
  HWND owner = nullptr;
  std::string templateName;  // the name, or "#" and the number
  std::string caption;
  HICON smallIcon = nullptr;  // WM_GETICON ICON_SMALL and ICON_BIG: the icons the window shows
  HICON bigIcon = nullptr;
  std::vector<DialogItemView> items;
};

struct DialogInput {
  enum class Kind {
    kSetText,  // type `text` into the item `itemId` (replacing what it held; an edit takes up to its limit)
    kPress,    // click the button `itemId`
    kClose,    // the close box
    kEnter,    // Enter: the default button
    kEscape,   // Escape: Cancel
    kAbandon,  // nobody is left to answer: the dialog fails (DialogBoxParamA returns -1)
  };
  Kind kind = Kind::kEscape;
  int itemId = 0;
  std::string text;  // UTF-8
};

using DialogInputSource = std::function<DialogInput(const DialogView&)>;

// Installs the source for every modal dialog of the process and returns the one it replaces.
DialogInputSource SetDialogInputSource(DialogInputSource source);

// The dialog as the user sees it now (for sources and tests); an empty view for a non-dialog.
DialogView ViewDialog(HWND dialog);

#if defined(_WIN32)
// Windows only: each module links its own copy of the port's Win32 side, so the sources installed in one copy
// do not reach the dialogs another module's copy makes, nor the system's message boxes it shows. After this
// call, the sources installed in the calling copy also answer every modal dialog of the port and every system
// message box (MessageBoxA) made on the calling thread by any module, through thread hooks: asked at the
// dialog's modal loop's idle point as above; a box is read back from its window. FALSE when the hooks could
// not be set (the last error says why); once per thread, a second call does nothing. The POSIX side has one
// copy per process and needs no such call.
BOOL AnswerDialogsOfThread();
#endif

}  // namespace win
