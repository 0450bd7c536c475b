// A GTK container that places the browser dialog's three parts where LayoutBrowserDialog says, on every size
// change, in pixels of the window's client area.
#pragma once

#include <gtk/gtk.h>

namespace browser {

// A new container holding the two buttons and the browser host. Its minimum size keeps the buttons apart and
// the browser area non-empty.
GtkWidget* NewDialogLayoutContainer(GtkWidget* exportButton, GtkWidget* cancelButton, GtkWidget* browserHost);

}  // namespace browser
