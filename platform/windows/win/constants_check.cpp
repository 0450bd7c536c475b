// Compile-time check that the ports' constants are the system's: the Win32 side passes values straight
// through, so a flag or error code of ours that differed from Windows' would silently mean something else.
// The values are taken from the ports first; <windows.h> then defines the same names (mostly as macros), and
// each pair is compared. A name whose value differs stops the Windows build.
#include "platform/com.h"
#include "platform/inet.h"
#include "platform/win.h"

// Each entry is X(namespace, name), where the namespace is the one in which the port declares the
// constant; it is used only when the values are captured below. A port constant left out of these
// lists is not checked.
#define BRONDEL_WIN_CONSTANTS(X) \
  X(win, BN_CLICKED) \
  X(win, BS_DEFPUSHBUTTON) \
  X(win, BS_PUSHBUTTON) \
  X(win, BS_TYPEMASK) \
  X(win, CP_ACP) \
  X(win, CP_UTF8) \
  X(win, CREATE_ALWAYS) \
  X(win, CREATE_DEFAULT_ERROR_MODE) \
  X(win, CREATE_NEW) \
  X(win, DC_HASDEFID) \
  X(win, DM_GETDEFID) \
  X(win, DM_SETDEFID) \
  X(win, DS_FIXEDSYS) \
  X(win, DS_MODALFRAME) \
  X(win, DS_SETFONT) \
  X(win, DS_SHELLFONT) \
  X(win, EM_GETLIMITTEXT) \
  X(win, EM_LIMITTEXT) \
  X(win, EM_SETLIMITTEXT) \
  X(win, EN_CHANGE) \
  X(win, ERROR_ACCESS_DENIED) \
  X(win, ERROR_ALREADY_EXISTS) \
  X(win, ERROR_BAD_EXE_FORMAT) \
  X(win, ERROR_BAD_FORMAT) \
  X(win, ERROR_BUFFER_OVERFLOW) \
  X(win, ERROR_CLIPBOARD_NOT_OPEN) \
  X(win, ERROR_DIRECTORY) \
  X(win, ERROR_FILENAME_EXCED_RANGE) \
  X(win, ERROR_DIR_NOT_EMPTY) \
  X(win, ERROR_DISK_FULL) \
  X(win, ERROR_DLL_INIT_FAILED) \
  X(win, ERROR_ENVVAR_NOT_FOUND) \
  X(win, ERROR_FILE_EXISTS) \
  X(win, ERROR_FILE_NOT_FOUND) \
  X(win, ERROR_INSUFFICIENT_BUFFER) \
  X(win, ERROR_INVALID_HANDLE) \
  X(win, ERROR_INVALID_INDEX) \
  X(win, ERROR_INVALID_NAME) \
  X(win, ERROR_INVALID_PARAMETER) \
  X(win, ERROR_INVALID_WINDOW_HANDLE) \
  X(win, ERROR_MOD_NOT_FOUND) \
  X(win, ERROR_NOT_ENOUGH_MEMORY) \
  X(win, ERROR_NOT_LOCKED) \
  X(win, ERROR_NO_MORE_FILES) \
  X(win, ERROR_NO_UNICODE_TRANSLATION) \
  X(win, ERROR_PATH_NOT_FOUND) \
  X(win, ERROR_PROC_NOT_FOUND) \
  X(win, ERROR_RESOURCE_NAME_NOT_FOUND) \
  X(win, ERROR_RESOURCE_DATA_NOT_FOUND) \
  X(win, ERROR_RESOURCE_TYPE_NOT_FOUND) \
  X(win, ERROR_SHARING_VIOLATION) \
  X(win, ERROR_SUCCESS) \
  X(win, ES_AUTOHSCROLL) \
  X(win, ES_LEFT) \
  X(win, FILE_APPEND_DATA) \
  X(win, FILE_ATTRIBUTE_DIRECTORY) \
  X(win, FILE_ATTRIBUTE_NORMAL) \
  X(win, FILE_ATTRIBUTE_READONLY) \
  X(win, FILE_ATTRIBUTE_REPARSE_POINT) \
  X(win, FILE_SHARE_READ) \
  X(win, FILE_SHARE_WRITE) \
  X(win, GENERIC_READ) \
  X(win, GENERIC_WRITE) \
  X(win, GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) \
  X(win, GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) \
  X(win, GMEM_FIXED) \
  X(win, GMEM_MOVEABLE) \
  X(win, GMEM_ZEROINIT) \
  X(win, GWLP_ID) \
  X(win, GWLP_USERDATA) \
  X(win, GWLP_WNDPROC) \
  X(win, GWL_EXSTYLE) \
  X(win, GWL_STYLE) \
  X(win, GW_OWNER) \
  X(win, ICON_BIG) \
  X(win, ICON_SMALL) \
  X(win, IDCANCEL) \
  X(win, IDNO) \
  X(win, IDOK) \
  X(win, IDYES) \
  X(win, INFINITE) \
  X(win, INVALID_FILE_ATTRIBUTES) \
  X(win, INVALID_FILE_SIZE) \
  X(win, MAX_PATH) \
  X(win, MB_DEFBUTTON2) \
  X(win, MB_DEFBUTTON3) \
  X(win, MB_ERR_INVALID_CHARS) \
  X(win, MB_ICONERROR) \
  X(win, MB_ICONINFORMATION) \
  X(win, MB_ICONMASK) \
  X(win, MB_ICONQUESTION) \
  X(win, MB_ICONWARNING) \
  X(win, MB_OK) \
  X(win, MB_OKCANCEL) \
  X(win, MB_SYSTEMMODAL) \
  X(win, MB_TASKMODAL) \
  X(win, MB_TYPEMASK) \
  X(win, MB_YESNO) \
  X(win, MB_YESNOCANCEL) \
  X(win, OPEN_ALWAYS) \
  X(win, OPEN_EXISTING) \
  X(win, PM_NOREMOVE) \
  X(win, PM_REMOVE) \
  X(win, SC_CLOSE) \
  X(win, SE_ERR_ACCESSDENIED) \
  X(win, SE_ERR_FNF) \
  X(win, SE_ERR_NOASSOC) \
  X(win, SM_CXSCREEN) \
  X(win, SM_CYSCREEN) \
  X(win, SS_CENTER) \
  X(win, SS_LEFT) \
  X(win, STILL_ACTIVE) \
  X(win, SWP_NOACTIVATE) \
  X(win, SWP_NOMOVE) \
  X(win, SWP_NOSIZE) \
  X(win, SWP_NOZORDER) \
  X(win, SW_HIDE) \
  X(win, SW_RESTORE) \
  X(win, SW_SHOW) \
  X(win, SW_SHOWNORMAL) \
  X(win, TRUNCATE_EXISTING) \
  X(win, VS_FFI_SIGNATURE) \
  X(win, WAIT_FAILED) \
  X(win, WAIT_OBJECT_0) \
  X(win, WAIT_TIMEOUT) \
  X(win, WM_CLOSE) \
  X(win, WM_COMMAND) \
  X(win, WM_GETICON) \
  X(win, WM_GETTEXT) \
  X(win, WM_GETTEXTLENGTH) \
  X(win, WM_INITDIALOG) \
  X(win, WM_SETICON) \
  X(win, WM_SETTEXT) \
  X(win, WM_SYSCOMMAND) \
  X(win, WM_USER) \
  X(win, WS_BORDER) \
  X(win, WS_CAPTION) \
  X(win, WS_CHILD) \
  X(win, WS_CLIPCHILDREN) \
  X(win, WS_CLIPSIBLINGS) \
  X(win, WS_DISABLED) \
  X(win, WS_EX_APPWINDOW) \
  X(win, WS_EX_CONTROLPARENT) \
  X(win, WM_SETFONT) \
  X(win, WS_EX_TOOLWINDOW) \
  X(win, WS_GROUP) \
  X(win, WS_MAXIMIZEBOX) \
  X(win, WS_MINIMIZEBOX) \
  X(win, WS_OVERLAPPED) \
  X(win, WS_POPUP) \
  X(win, WS_SYSMENU) \
  X(win, WS_TABSTOP) \
  X(win, WS_THICKFRAME) \
  X(win, WS_VISIBLE)

// HRESULT codes and CLSCTX flags of the COM port; the system's definitions come from the headers
// included after the capture.
#define BRONDEL_COM_CONSTANTS(X) \
  X(com, CLASS_E_NOAGGREGATION) \
  X(com, CLSCTX_ALL) \
  X(com, CLSCTX_INPROC_HANDLER) \
  X(com, CLSCTX_INPROC_SERVER) \
  X(com, CLSCTX_LOCAL_SERVER) \
  X(com, CLSCTX_REMOTE_SERVER) \
  X(com, CO_E_CLASSSTRING) \
  X(com, CO_E_NOTINITIALIZED) \
  X(com, E_FAIL) \
  X(com, E_INVALIDARG) \
  X(com, E_NOINTERFACE) \
  X(com, E_NOTIMPL) \
  X(com, E_OUTOFMEMORY) \
  X(com, E_POINTER) \
  X(com, E_UNEXPECTED) \
  X(com, MK_E_UNAVAILABLE) \
  X(com, MK_S_MONIKERALREADYREGISTERED) \
  X(com, REGDB_E_CLASSNOTREG) \
  X(com, RPC_E_DISCONNECTED) \
  X(com, S_FALSE) \
  X(com, S_OK)

// Connection, open-type and request flags of the WinINet port, checked against <wininet.h>.
#define BRONDEL_INET_CONSTANTS(X) \
  X(inet, INTERNET_CONNECTION_LAN) \
  X(inet, INTERNET_CONNECTION_OFFLINE) \
  X(inet, INTERNET_FLAG_NO_CACHE_WRITE) \
  X(inet, INTERNET_FLAG_NO_UI) \
  X(inet, INTERNET_FLAG_RELOAD) \
  X(inet, INTERNET_OPEN_TYPE_DIRECT) \
  X(inet, INTERNET_OPEN_TYPE_PRECONFIG) \
  X(inet, INTERNET_OPEN_TYPE_PROXY)

namespace ours {
// constexpr auto keeps each port constant in its own type and makes it usable in static_assert.
// The suffix matters below: once <windows.h> has made most names macros, pasting with ## yields a
// token such as E_FAIL_ that is not a macro. So ours::name##_ still names the captured copy while
// the bare name expands to the system's value.
#define X(ns, name) constexpr auto name##_ = ns::name;
// The capture must come before win32.h: with the system headers already in, ns::name would itself
// be macro-expanded into a namespace qualifier followed by a number and fail to compile.
BRONDEL_WIN_CONSTANTS(X)
BRONDEL_COM_CONSTANTS(X)
BRONDEL_INET_CONSTANTS(X)
#undef X
}  // namespace ours

#include "win32.h"

#include <objbase.h>
#include <shellapi.h>
#include <wininet.h>

// Both sides are converted to unsigned long long, so integer, enum and macro values of any width
// compare with one ==. A negative value converts modulo 2^64, so a port constant whose signedness
// differs from the system's and whose top bit is set would differ here and stop the build. The
// message is the constant's name, so the compiler's error points at the pair that differs.
#define X(ns, name) \
  static_assert(static_cast<unsigned long long>(ours::name##_) == static_cast<unsigned long long>(name), #name);
BRONDEL_WIN_CONSTANTS(X)
BRONDEL_COM_CONSTANTS(X)
BRONDEL_INET_CONSTANTS(X)
#undef X
