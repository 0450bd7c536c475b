// The browser dialog (resource BROWSER_DIALOG): the page in the browser host, Export and Cancel under it.
#pragma once

#include <windows.h>

#include "browser/browser_texts.h"

namespace browser {

// Window class of the browser host, registered by the program for the dialog's control 1001.
inline constexpr wchar_t kBrowserHostClassName[] = L"PWebBrowserControl";

// Registers (and unregisters) the browser host's window class for instance.
bool RegisterBrowserHostClass(HINSTANCE instance);
void UnregisterBrowserHostClass(HINSTANCE instance);

// What the dialog shows: the window title, the waiting page, then the page address.
struct BrowserDialogPages {
  BrowserTexts texts;
  std::wstring waitingPagePath;
};

// Runs the dialog modally (OLE initialised on this thread): 1 after Export (also Enter), 2 after Cancel, Escape
// or the close box, 0 or -1 when the dialog cannot be created.
INT_PTR RunBrowserDialog(HINSTANCE instance, const BrowserDialogPages& pages);

}  // namespace browser
