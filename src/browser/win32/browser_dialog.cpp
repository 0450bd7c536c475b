#include "browser/win32/browser_dialog.h"

#include "browser/dialog_layout.h"
#include "browser/win32/browser_site.h"
#include "browser/win32/resource_ids.h"

namespace browser {
namespace {

// The modal dialog's own loop gives keys to the dialog manager only, which would move Tab between Export and
// Cancel and swallow the editing keys of the page's fields; a hook on the thread's messages offers each key
// meant for the browser to the page first, as an embedding container must.
HWND keyboardHost = nullptr;

LRESULT CALLBACK BrowserKeyHook(int code, WPARAM removal, LPARAM message) {
  if (code == HC_ACTION && removal == PM_REMOVE && keyboardHost != nullptr) {
    auto* key = reinterpret_cast<MSG*>(message);
    if (TranslateBrowserKey(keyboardHost, key)) key->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removal, message);
}

constexpr wchar_t kDialogResourceName[] = L"BROWSER_DIALOG";

// The page address follows the waiting page once that has loaded (a second navigation started at once would
// cancel the first, and the waiting page would never be seen); should the browser never say so, after this
// long.
constexpr UINT_PTR kPageAddressTimer = 1;
constexpr UINT kPageAddressDelayMs = 3000;

struct DialogState {
  const BrowserDialogPages* pages = nullptr;
  bool pageAddressShown = false;
};

DialogState* StateOf(HWND dialog) { return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// The dialog font's base units as the dialog manager uses them (they follow the screen's resolution).
DialogBaseUnits BaseUnitsOf(HWND dialog) {
  RECT probe{0, 0, 4, 8};
  if (!MapDialogRect(dialog, &probe)) return {};
  return {probe.right, probe.bottom};
}

void Place(HWND dialog, int id, const PixelRect& rect) {
  if (HWND item = GetDlgItem(dialog, id)) MoveWindow(item, rect.x, rect.y, rect.width, rect.height, TRUE);
}

void LayOut(HWND dialog, int width, int height) {
  const BrowserDialogLayout layout = LayoutBrowserDialog(width, height, BaseUnitsOf(dialog));
  Place(dialog, IDOK, layout.exportButton);
  Place(dialog, IDCANCEL, layout.cancelButton);
  Place(dialog, IDC_BROWSER_HOST, layout.browserArea);
  ResizeBrowser(GetDlgItem(dialog, IDC_BROWSER_HOST), layout.browserArea.width, layout.browserArea.height);
}

void SetIcon(HWND dialog, int id, WPARAM which, int sizeMetricX, int sizeMetricY) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, GetSystemMetrics(sizeMetricX),
                           GetSystemMetrics(sizeMetricY), LR_DEFAULTCOLOR | LR_SHARED);
  if (icon) SendMessageW(dialog, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
}

void ShowPageAddress(HWND dialog) {
  DialogState* state = StateOf(dialog);
  KillTimer(dialog, kPageAddressTimer);
  if (state == nullptr || state->pageAddressShown) return;
  state->pageAddressShown = true;
  DisplayPage(GetDlgItem(dialog, IDC_BROWSER_HOST), state->pages->texts.pageAddress);
}

BOOL OnInitDialog(HWND dialog, DialogState* state) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  SetIcon(dialog, IDI_BROWSER_SMALL, ICON_SMALL, SM_CXSMICON, SM_CYSMICON);
  SetIcon(dialog, IDI_BROWSER_LARGE, ICON_BIG, SM_CXICON, SM_CYICON);
  SetWindowTextW(dialog, state->pages->texts.windowTitle.c_str());
  HWND host = GetDlgItem(dialog, IDC_BROWSER_HOST);
  SetFocus(host);
  if (EmbedBrowser(host)) {
    keyboardHost = host;
    DisplayPage(host, state->pages->waitingPagePath);
    SetTimer(dialog, kPageAddressTimer, kPageAddressDelayMs, nullptr);
  }
  return TRUE;
}

INT_PTR CALLBACK BrowserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog, reinterpret_cast<DialogState*>(lParam));
    case WM_SIZE:
      LayOut(dialog, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam != kPageAddressTimer) return FALSE;
      ShowPageAddress(dialog);
      return TRUE;
    case kFirstPageDoneMessage:
      ShowPageAddress(dialog);
      return TRUE;
    case kShowBlankPageMessage:
      DisplayPage(GetDlgItem(dialog, IDC_BROWSER_HOST), L"about:blank");
      return TRUE;
    case WM_CLOSE:
      // The browser goes first, then the dialog ends as by Cancel.
      UnembedBrowser(GetDlgItem(dialog, IDC_BROWSER_HOST));
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Closed before OLE is uninitialised, whichever way the dialog ended.
      keyboardHost = nullptr;
      KillTimer(dialog, kPageAddressTimer);
      UnembedBrowser(GetDlgItem(dialog, IDC_BROWSER_HOST));
      return FALSE;
    default:
      return FALSE;
  }
}

// The browser host is a tab stop between Cancel and Export, so that Tab reaches the page; the focus the dialog
// manager gives the host goes on into the page. A browser that does not take it leaves it on the host, where
// Tab goes on to the next button.
LRESULT CALLBACK BrowserHostProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
  static bool focusing = false;  // the browser may hand the focus to the host again while taking it
  if (message == WM_SETFOCUS && !focusing) {
    focusing = true;
    FocusBrowser(host);
    focusing = false;
    return 0;
  }
  return DefWindowProcW(host, message, wParam, lParam);
}

}  // namespace

bool RegisterBrowserHostClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = BrowserHostProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kBrowserHostClassName;
  return RegisterClassExW(&windowClass) != 0;
}

void UnregisterBrowserHostClass(HINSTANCE instance) { UnregisterClassW(kBrowserHostClassName, instance); }

INT_PTR RunBrowserDialog(HINSTANCE instance, const BrowserDialogPages& pages) {
  DialogState state;
  state.pages = &pages;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, BrowserKeyHook, nullptr, GetCurrentThreadId());
  const INT_PTR result = DialogBoxParamW(instance, kDialogResourceName, nullptr, BrowserDialogProc,
                                         reinterpret_cast<LPARAM>(&state));
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  keyboardHost = nullptr;
  return result;
}

}  // namespace browser
