// Dialogs made from a module's dialog templates, their items, and the messages sent and posted to them.
//
// A module carries its dialog templates and icons as resources: a table (ModuleResources) compiled into the
// module that the module announces once it is loaded (RegisterModuleResources), as the platform finds the
// resource section of a loaded image. A Windows build compiles the same table and makes its templates with
// DialogBoxIndirectParamA.
//
// Windows are those of the window table (win/window.h): a dialog is a top-level window owned by its owner, each
// item a child window whose control id is its item id. Nothing is drawn; texts, styles, icons and the focus are
// kept and can be read back. There is no user here either: while a modal dialog is open, its input comes from
// the installed dialog input source (win/dialog_input.h), which the CAD host stand-in answers from its command
// line and tests from a script.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/cursor.h"
#include "platform/win/window.h"
#include "platform/win/message_box.h"
#include "platform/win/types.h"

namespace win {

using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using HICON = void*;
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Styles ----
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // the same bit as WS_GROUP, on a top-level window
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;  // the same bit as WS_TABSTOP, on a top-level window

inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;  // every dialog has it: Tab walks into its children

inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;

// ---- Messages and their pieces ----
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;  // wParam: the most characters the user can type, 0 the default
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WPARAM SC_CLOSE = 0xF060;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// ---- Window data ----
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWLP_ID = -12;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// The id of items that need none (labels).
inline constexpr int IDC_STATIC = -1;

// ---- Resources ----

// One item of a dialog template. windowClass is "button", "edit" or "static"; sizes in dialog units.
struct DialogItemResource {
  int id;
  const char* windowClass;
  const char* text;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
};

// A dialog template, named by text (name not null) or by number (name null, id). Sizes in dialog units.
struct DialogResource {
  const char* name;
  WORD id;
  const char* caption;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
  WORD fontPointSize;
  const char* fontName;
  const DialogItemResource* items;
  std::size_t itemCount;
};

// An icon resource: its number and the size of its image in pixels.
struct IconResource {
  WORD id;
  int width;
  int height;
  const char* description;
};

struct ModuleResources {
  const DialogResource* dialogs;
  std::size_t dialogCount;
  const IconResource* icons;
  std::size_t iconCount;
};

// Announces the resources compiled into the module that holds `resources` (found from the table's address).
// Nonzero on success; 0 with ERROR_MOD_NOT_FOUND when the address lies in no loaded module. A module announces
// its table once; the table must live as long as the module. UnregisterModuleResources forgets it.
BOOL RegisterModuleResources(const ModuleResources* resources);
void UnregisterModuleResources(const ModuleResources* resources);

// A module's icon, by number (MAKEINTRESOURCEA) or name. Null with ERROR_RESOURCE_NAME_NOT_FOUND when the
// module has no such icon, ERROR_MOD_NOT_FOUND for a module without resources. Icons of a module are shared:
// the same icon gives the same handle.
HICON LoadIconA(HINSTANCE instance, const char* name);
// The resource an icon handle stands for; null for anything else.
const IconResource* IconResourceOf(HICON icon);

// ---- Dialogs ----

// Makes a dialog from a module's template (name, or a number through MAKEINTRESOURCEA), owned by owner (may be
// null), and runs it modally: the owner is disabled, WM_INITDIALOG goes to proc with param as lParam and the
// first tab-stop item as wParam (a TRUE result gives that item the focus), then messages are delivered until
// the procedure calls EndDialog. The owner is enabled again and the dialog destroyed before this returns.
// Returns EndDialog's result; -1 when the template is not found (ERROR_RESOURCE_NAME_NOT_FOUND), the owner is
// not a window (ERROR_INVALID_HANDLE), or the dialog's input ended while it was still open.
// The dialog manager: Enter sends WM_COMMAND with the default push button's id (IDOK when none), Escape sends
// WM_COMMAND IDCANCEL, the close box sends WM_SYSCOMMAND SC_CLOSE, which the dialog turns into WM_CLOSE
// to the procedure and, when the procedure does not handle it, into WM_COMMAND IDCANCEL.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);

// The same dialog made modeless: it is created, shown when its template has WS_VISIBLE, gets WM_INITDIALOG, and
// this returns its window at once. It lives until DestroyWindow. Null on the failures above.
HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);

// Ends a modal dialog with `result` once its procedure returns. 0 with ERROR_INVALID_HANDLE for a window
// that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The item of a dialog with that control id; null (ERROR_INVALID_HANDLE) when there is none.
HWND GetDlgItem(HWND dialog, int itemId);
int GetDlgCtrlID(HWND window);
// Copies at most count - 1 characters of the item's text and a terminating zero; returns the characters
// copied. 0 (buffer emptied when count > 0) when there is no such item.
UINT GetDlgItemTextA(HWND dialog, int itemId, char* buffer, int count);
BOOL SetDlgItemTextA(HWND dialog, int itemId, const char* text);

// Texts of windows (the caption of a dialog, the text of an item). Same counting as GetDlgItemTextA.
int GetWindowTextA(HWND window, char* buffer, int count);
BOOL SetWindowTextA(HWND window, const char* text);

// GWL_STYLE, GWL_EXSTYLE, GWLP_USERDATA and GWLP_ID. Set returns the previous value; both give 0 with
// ERROR_INVALID_HANDLE for a non-window and ERROR_INVALID_PARAMETER (ERROR_INVALID_INDEX) for another index.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// SW_HIDE hides, SW_SHOW and SW_SHOWNORMAL show. Returns nonzero when the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);

// ---- Messages ----

// Calls the window's procedure at once and returns its result. A dialog's procedure gets the message first;
// what it does not handle (FALSE) the dialog manager does: WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETICON
// and WM_GETICON (icons ICON_SMALL, ICON_BIG; SetIcon returns the previous one), DM_GETDEFID and DM_SETDEFID,
// WM_SYSCOMMAND SC_CLOSE and WM_CLOSE (see DialogBoxParamA). Items answer the text messages; edit items also
// EM_LIMITTEXT and EM_GETLIMITTEXT (30000 characters until set): the limit cuts what the user types, not what
// WM_SETTEXT puts there. 0 for a non-window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts a message into the thread's queue and returns at once; a modal dialog's loop delivers the messages of
// its windows, PeekMessageA takes any. 0 with ERROR_INVALID_HANDLE for a non-window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
// The oldest posted message for window (null: for any window) within [first, last] (both 0: any), taken out of
// the queue with PM_REMOVE. 0 when there is none.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Hands a message to its window (SendMessageA); the result of the procedure.
LRESULT DispatchMessageA(const MSG* message);

}  // namespace win
