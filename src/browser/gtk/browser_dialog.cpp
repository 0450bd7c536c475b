#include "browser/gtk/browser_dialog.h"

#include <gtk/gtk.h>

#include <deque>

#include "browser/gtk/browser_icons.h"
#include "browser/gtk/browser_site.h"
#include "browser/dialog_layout.h"
#include "browser/gtk/dialog_layout_container.h"
#include "browser/utf8_text.h"

namespace browser {
namespace {

constexpr char kExportText[] = "Export";
constexpr char kCancelText[] = "Cancel";
// Widget name of the browser host, for its style.
constexpr char kBrowserHostName[] = "WebBrowserControl";

// Dialog-sized buttons and a white browser area, whatever the desktop theme makes of buttons by default.
constexpr char kDialogStyle[] =
    "#WebBrowserControl { background-color: #ffffff; }\n"
    "button.brondel-dialog-button { min-height: 0; min-width: 0; padding: 0 4px; }\n";

// A key press as the engine hands it back after the page declined it: the same event again.
struct KeyIdentity {
  guint32 time = 0;
  guint keyval = 0;
  guint16 keycode = 0;
  bool Matches(const GdkEventKey* event) const {
    return event->time == time && event->keyval == keyval && event->hardware_keycode == keycode;
  }
};
// Keys are handed back in order, a few at most at a time; an old entry whose key never came back (the page
// took it) is pushed out.
constexpr std::size_t kMaxKeysInPage = 16;

struct DialogState {
  GtkWidget* window = nullptr;
  GtkWidget* browserHost = nullptr;
  GtkWidget* exportButton = nullptr;
  GtkWidget* cancelButton = nullptr;
  std::deque<KeyIdentity> keysInPage;  // given to the page, not yet handed back
  int result = 0;
  bool ended = false;
};

// Whether event is a key the page was given and declined; forgets it.
bool TakeHandedBackKey(DialogState* state, const GdkEventKey* event) {
  for (auto it = state->keysInPage.begin(); it != state->keysInPage.end(); ++it) {
    if (it->Matches(event)) {
      state->keysInPage.erase(it);
      return true;
    }
  }
  return false;
}

void EndDialog(DialogState* state, int result) {
  if (state->ended) return;
  state->ended = true;
  state->result = result;
  gtk_main_quit();
}

void OnExportClicked(GtkButton*, gpointer data) { EndDialog(static_cast<DialogState*>(data), kExportButtonId); }
void OnCancelClicked(GtkButton*, gpointer data) { EndDialog(static_cast<DialogState*>(data), kCancelButtonId); }

gboolean PostedCancel(gpointer data) {
  EndDialog(static_cast<DialogState*>(data), kCancelButtonId);
  return G_SOURCE_REMOVE;
}

// The close box: the browser goes first, then the dialog ends as by Cancel.
gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* state = static_cast<DialogState*>(data);
  UnembedBrowser(state->browserHost);
  g_idle_add(PostedCancel, state);
  return TRUE;
}

// The window destroyed from outside (not by us): an end like any other but Export.
void OnDestroy(GtkWidget*, gpointer data) {
  auto* state = static_cast<DialogState*>(data);
  state->window = nullptr;
  EndDialog(state, kCancelButtonId);
}

bool IsEnterKey(guint key) { return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter; }

// Remembers a key given to the page, to know it when the engine hands it back.
void GiveKeyToPage(DialogState* state, const GdkEventKey* event) {
  if (state->keysInPage.size() == kMaxKeysInPage) state->keysInPage.pop_front();
  state->keysInPage.push_back({event->time, event->keyval, event->hardware_keycode});
}

// Tab and Shift+Tab go round one ring: the page's own controls in the page's order, Export, Cancel, and the
// page again. The engine leaves the page at its ends by itself (to the next widget in the window's order:
// the page lies above the buttons, so Export forward and Cancel backward). Coming in, the view must not
// merely take the focus: the page then has no control focused, and Space or Enter would press nothing. So the
// Tab itself is given to the page, whose own focus order then picks its first control (with Shift+Tab its
// last); a page with nothing to focus passes the focus straight on.
bool TabIntoPage(DialogState* state, GtkWindow* window, GdkEventKey* event) {
  const bool isTab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab ||
                     event->keyval == GDK_KEY_ISO_Left_Tab;
  if (!isTab || (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return false;
  const bool backward = event->keyval == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK) != 0;
  GtkWidget* focus = gtk_window_get_focus(window);
  const bool entersPage = focus == nullptr || focus == (backward ? state->exportButton : state->cancelButton);
  if (!entersPage || !FocusBrowser(state->browserHost)) return false;
  GiveKeyToPage(state, event);
  gtk_window_propagate_key_event(window, event);
  return true;
}

// Escape is Cancel. Enter is Export only while the keyboard focus is outside the page (a focused button takes
// Enter for itself); inside the page the page has every key first, and Enter stays there.
//
// The engine takes a fresh key for the page and, if the page declines it, hands the same event back here
// after acting on it itself (Tab at the page's last element has already moved the focus out by then). A key
// handed back goes no further into the page, so the window's own handling must not pass it in again.
gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto* state = static_cast<DialogState*>(data);
  GtkWindow* window = GTK_WINDOW(widget);
  const bool handedBack = TakeHandedBackKey(state, event);
  if (!IsInsideBrowser(state->browserHost, gtk_window_get_focus(window))) {
    if (handedBack) {  // the engine has dealt with it (Tab at the page's end has moved the focus out)
      SettleHandedBackKey(state->browserHost, event);
      return TRUE;
    }
    if (event->keyval == GDK_KEY_Escape) {
      EndDialog(state, kCancelButtonId);
      return TRUE;
    }
    if (TabIntoPage(state, window, event)) return TRUE;
    return FALSE;  // the window's own handling: focused button, default button, focus moves
  }
  if (!handedBack) GiveKeyToPage(state, event);
  if (gtk_window_propagate_key_event(window, event)) return TRUE;  // the page has it
  if (event->keyval == GDK_KEY_Escape) {
    EndDialog(state, kCancelButtonId);
    return TRUE;
  }
  if (IsEnterKey(event->keyval)) return TRUE;
  if (!gtk_window_activate_key(window, event)) gtk_bindings_activate_event(G_OBJECT(window), event);
  return TRUE;
}

void ApplyStyle(GtkWidget* window) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kDialogStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

void SetIcons(GtkWidget* window) {
  GList* icons = nullptr;
  for (int size : {kSmallIconSize, kLargeIconSize}) {
    if (GdkPixbuf* icon = NewBrowserIcon(size)) icons = g_list_append(icons, icon);
  }
  if (icons == nullptr) return;
  gtk_window_set_icon_list(GTK_WINDOW(window), icons);
  g_list_free_full(icons, g_object_unref);
}

GtkWidget* NewDialogButton(const char* text) {
  GtkWidget* button = gtk_button_new_with_label(text);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), "brondel-dialog-button");
  return button;
}

}  // namespace

int RunBrowserDialog(const BrowserTexts& texts, const std::string& waitingPagePath) {
  DialogState state;
  state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (state.window == nullptr) return 0;
  GtkWindow* window = GTK_WINDOW(state.window);
  ApplyStyle(state.window);

  GtkWidget* exportButton = NewDialogButton(kExportText);
  GtkWidget* cancelButton = NewDialogButton(kCancelText);
  state.exportButton = exportButton;
  state.cancelButton = cancelButton;
  state.browserHost = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(state.browserHost, kBrowserHostName);
  gtk_container_add(GTK_CONTAINER(state.window),
                    NewDialogLayoutContainer(exportButton, cancelButton, state.browserHost));
  // The view is made and the waiting page asked for before the rest of the window is built and shown: the
  // engine starts its processes and loads the page meanwhile. The view is made before the window maps, so that
  // both are laid out once. A page in a view not yet on screen is not painted, so the waiting page marks itself
  // painted only once the window is shown, and the address waits for that (see DisplayPage). The focus starts
  // in the page. Without an engine the host stays a white area and the buttons work as usual.
  if (EmbedBrowser(state.browserHost)) FocusBrowser(state.browserHost);
  // File names here are UTF-8 by convention.
  DisplayPage(state.browserHost, Utf8ToWide(waitingPagePath));
  DisplayPage(state.browserHost, texts.pageAddress);

  const BrowserDialogTemplate dialogTemplate = MapBrowserDialogTemplate();
  gtk_window_set_default_size(window, dialogTemplate.clientWidth, dialogTemplate.clientHeight);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_widget_set_can_default(exportButton, TRUE);
  gtk_window_set_default(window, exportButton);

  g_signal_connect(exportButton, "clicked", G_CALLBACK(OnExportClicked), &state);
  g_signal_connect(cancelButton, "clicked", G_CALLBACK(OnCancelClicked), &state);
  g_signal_connect(state.window, "delete-event", G_CALLBACK(OnDeleteEvent), &state);
  g_signal_connect(state.window, "destroy", G_CALLBACK(OnDestroy), &state);
  g_signal_connect(state.window, "key-press-event", G_CALLBACK(OnKeyPress), &state);

  SetIcons(state.window);
  gtk_window_set_title(window, WideToUtf8(texts.windowTitle).c_str());
  gtk_widget_show_all(state.window);

  gtk_main();
  return state.result;
}

}  // namespace browser
