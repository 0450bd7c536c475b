// The browser engine inside the dialog's browser host: one web view per host, found from the host widget.
//
// The page is the supplier's remote content. It gets no object to call into the program and no context menu;
// navigations to "app:" addresses show a blank page instead. Nothing else from the page reaches the program,
// and nothing of it is written to a file: what the page may make the engine do is in browser_policy.h, and
// the engine keeps website data in memory only.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace browser {

// Sets the engine up for this process, before the first browser is made: the web-process sandbox on when
// sandboxCanRun (a trial of the sandbox tool succeeded), with readableFolder, the folder of the waiting page,
// readable inside it.
void PrepareBrowserEngine(const std::string& readableFolder, bool sandboxCanRun);

// Creates the browser engine's view inside host (a GtkContainer) and shows it. Returns false when the view
// cannot be made; the host then stays an empty white area.
bool EmbedBrowser(GtkWidget* host);

// Navigates host's browser to an address (URL or file path; empty is passed on as it is). Does nothing when
// the host has no browser. A navigation asked for while the previous one is still loading starts when that
// one has finished and been painted (or after a few seconds when the view paints nothing), so that each page
// is seen; later calls replace an address still waiting its turn.
void DisplayPage(GtkWidget* host, const std::wstring& address);

// The browser follows its host's size: the host is sized by the dialog's layout and the view fills it.

// Closes the browser without saving and takes it out of the host. Does nothing when there is none.
void UnembedBrowser(GtkWidget* host);

// Whether widget is host's browser or inside it (the keyboard focus is in the page).
bool IsInsideBrowser(GtkWidget* host, GtkWidget* widget);

// Gives host's browser the keyboard focus. Returns false when the host has no browser.
bool FocusBrowser(GtkWidget* host);

// Shows the browser a key it handed back (the page declined it) that the window has dealt with outside the
// browser, the focus having left the page meanwhile. The engine passes on, unread, the next key it sees after
// handing one back; without this that would be the next key meant for the page.
void SettleHandedBackKey(GtkWidget* host, GdkEventKey* event);

}  // namespace browser
