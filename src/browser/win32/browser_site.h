// The browser object hosted in a window: the system's WebBrowser control, embedded in place through OLE,
// with a container that offers the page no context menu and no external object.
//
// One site per host window; the host window's user data holds it, so every call finds it from the window.
#pragma once

#include <windows.h>

#include <string>

namespace browser {

// Messages the site posts to the host window's parent (the dialog); never sent, so no page callback runs
// inside the dialog's code.
// The first page has finished loading, or failed to: time for the next one.
inline constexpr UINT kFirstPageDoneMessage = WM_APP + 1;
// An "app:" navigation was stopped: the page is to turn blank.
inline constexpr UINT kShowBlankPageMessage = WM_APP + 2;

// Creates the browser object in host and activates it in place, sized to host's client area. False when the
// object cannot be created or activated: host then has no browser and stays white.
bool EmbedBrowser(HWND host);

// Navigates host's browser to a URL or file path, passed on unchecked (an empty one too). Nothing happens
// when host is not a window or has no browser.
void DisplayPage(HWND host, const std::wstring& address);

// Sets the browser's size in pixels; nothing happens when host is not a window or has no browser.
void ResizeBrowser(HWND host, int width, int height);

// Closes the browser object without saving, releases it and clears host's user data.
void UnembedBrowser(HWND host);

// Offers a keyboard message meant for the browser (its window or one inside it) to the page first, so Tab,
// the arrows and the editing keys work in the page's fields inside a dialog. True when the page used it: the
// message is then not to be handled again.
bool TranslateBrowserKey(HWND host, MSG* message);

// Gives the page the keyboard focus (the browser object activated for the user, which focuses its document).
// False when host has no browser or the object refused; the focus then stays where it was.
bool FocusBrowser(HWND host);

// Whether host holds a browser object.
bool HasBrowser(HWND host);

}  // namespace browser
