#include "browser/gtk/browser_site.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "browser/gtk/browser_policy.h"
#include "browser/utf8_text.h"

namespace browser {
namespace {

constexpr char kSiteKey[] = "brondel-browser-site";

// What the host holds for its browser. It lives as long as the host holds it (freed with the host or by
// UnembedBrowser).
struct BrowserSite {
  GtkWidget* host = nullptr;
  WebKitWebView* view = nullptr;
  bool loading = false;  // also while waiting for the finished page to be painted
  std::optional<std::string> nextAddress;  // UTF-8, waiting for the current page to be loaded and painted
  bool painted = false;     // the current page has marked itself painted
  bool loadFailed = false;  // the current load failed: there is nothing to paint
  guint paintWaitLimit = 0;  // while waiting for the mark: the timer that ends the wait in any case
};

BrowserSite* SiteOf(GtkWidget* host) {
  if (host == nullptr) return nullptr;
  return static_cast<BrowserSite*>(g_object_get_data(G_OBJECT(host), kSiteKey));
}

// A path becomes a file address; anything else (a URL, or empty) goes to the engine as it is.
bool IsPath(const std::string& address) { return !address.empty() && address[0] == '/'; }

std::string EngineAddress(const std::string& address) {
  if (IsPath(address)) {
    gchar* uri = g_filename_to_uri(address.c_str(), nullptr, nullptr);
    if (uri == nullptr) return {};
    std::string result(uri);
    g_free(uri);
    return result;
  }
  return address;
}

void StartLoad(BrowserSite* site, const std::string& address) {
  site->loading = true;
  site->loadFailed = false;
  webkit_web_view_load_uri(site->view, address.c_str());
}

void EndPaintWait(BrowserSite* site) {
  if (site->paintWaitLimit == 0) return;
  g_source_remove(site->paintWaitLimit);
  site->paintWaitLimit = 0;
}

// The current page has been painted (or will not be): the address waiting its turn is loaded.
void StartNextLoad(BrowserSite* site) {
  EndPaintWait(site);
  site->loading = false;
  if (!site->nextAddress) return;
  std::string next = std::move(*site->nextAddress);
  site->nextAddress.reset();
  StartLoad(site, next);
}

// A finished load is not yet on screen: the engine paints it with its next frame, and a navigation started
// before then leaves the area white until the next page commits. So the program's own pages mark themselves
// once painted: a script in the program's own script world (the page's scripts cannot see it) sets a title the
// program looks for in a task queued from the first animation frame; that task runs once the frame's rendering
// update (layout and paint into the compositor's layers) is done, so the frame is on its way to the screen and a
// navigation started then no longer keeps it off. (Waiting for a second animation frame works as well but costs
// a whole frame interval, 150-300 ms more to the page under Xvfb.) Script results are not asked for: reading
// them would start a script engine in this process, whose fault handlers keep a crash from ending it. A view
// that is not shown makes no frames, hence a time limit.
constexpr guint kPaintWaitLimitMs = 10000;
constexpr char kPaintedTitle[] = "brondel-browser: painted";
constexpr char kMarkTitleWhenPainted[] =
    "requestAnimationFrame(function () { setTimeout(function () {"
    " document.title = 'brondel-browser: painted'; }, 0); });";
constexpr char kProgramScriptWorld[] = "brondel-browser";

void AddPaintedMark(WebKitWebView* view, const std::string& ownPageAddress) {
  const char* const pages[] = {ownPageAddress.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new_for_world(kMarkTitleWhenPainted, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kProgramScriptWorld, pages, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

void OnTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  if (g_strcmp0(webkit_web_view_get_title(view), kPaintedTitle) != 0) return;
  site->painted = true;
  if (site->paintWaitLimit != 0) StartNextLoad(site);
}

gboolean OnPaintWaitLimit(gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  site->paintWaitLimit = 0;
  StartNextLoad(site);
  return G_SOURCE_REMOVE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) site->painted = false;  // a new page
  if (event != WEBKIT_LOAD_FINISHED) return;  // also reached after a failed load
  if (!site->nextAddress) {
    site->loading = false;
  } else if (site->painted || site->loadFailed) {
    StartNextLoad(site);
  } else {
    site->paintWaitLimit = g_timeout_add(kPaintWaitLimitMs, OnPaintWaitLimit, site);
  }
}

// The engine shows an error page for a failed load (a missing waiting page, an unreachable server). When the
// next page is already waiting its turn, that error page would only cancel it: leave it out. A load the
// page policy refused leaves the page that was shown.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  site->loadFailed = true;
  return site->nextAddress.has_value() || IsRefusedByPolicy(error) ? TRUE : FALSE;
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // no context menu in the page
}

// The program's one engine context. Its website data (cookies, local storage, databases, caches) lives in
// memory only and goes with the process; it downloads nothing.
WebKitWebContext* BrowserContext() {
  static WebKitWebContext* const context = [] {
    WebKitWebContext* made = webkit_web_context_new_ephemeral();
    RefuseDownloads(made);
    return made;
  }();
  return context;
}

void FreeSite(gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  EndPaintWait(site);
  delete site;
}

}  // namespace

void PrepareBrowserEngine(const std::string& readableFolder, bool sandboxCanRun) {
  WebKitWebContext* context = BrowserContext();
  if (!sandboxCanRun) return;
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (!readableFolder.empty() && readableFolder[0] == '/') {
    webkit_web_context_add_path_to_sandbox(context, readableFolder.c_str(), TRUE);
  }
}

bool EmbedBrowser(GtkWidget* host) {
  if (!GTK_IS_CONTAINER(host) || SiteOf(host) != nullptr) return false;
  GtkWidget* viewWidget = webkit_web_view_new_with_context(BrowserContext());
  if (viewWidget == nullptr) return false;
  auto* site = new BrowserSite;
  site->host = host;
  site->view = WEBKIT_WEB_VIEW(viewWidget);
  g_object_set_data_full(G_OBJECT(host), kSiteKey, site, FreeSite);

  WebKitSettings* settings = webkit_web_view_get_settings(site->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(site->view, "load-changed", G_CALLBACK(OnLoadChanged), site);
  g_signal_connect(site->view, "load-failed", G_CALLBACK(OnLoadFailed), site);
  g_signal_connect(site->view, "notify::title", G_CALLBACK(OnTitleChanged), site);
  g_signal_connect(site->view, "context-menu", G_CALLBACK(OnContextMenu), site);
  ApplyPagePolicy(site->view);

  gtk_widget_set_hexpand(viewWidget, TRUE);
  gtk_widget_set_vexpand(viewWidget, TRUE);
  gtk_container_add(GTK_CONTAINER(host), viewWidget);
  gtk_widget_show(viewWidget);
  return true;
}

void DisplayPage(GtkWidget* host, const std::wstring& address) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  const std::string utf8Address = WideToUtf8(address);
  const std::string engineAddress = EngineAddress(utf8Address);
  // A local page only as the program names it by its path.
  if (IsPath(utf8Address) && !engineAddress.empty()) {
    AllowOwnPage(site->view, engineAddress);
    AddPaintedMark(site->view, engineAddress);
  }
  if (site->loading) {
    site->nextAddress = engineAddress;
    return;
  }
  StartLoad(site, engineAddress);
}

void UnembedBrowser(GtkWidget* host) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  GtkWidget* view = GTK_WIDGET(site->view);
  g_signal_handlers_disconnect_by_data(view, site);
  webkit_web_view_stop_loading(site->view);
  gtk_widget_destroy(view);
  g_object_set_data(G_OBJECT(host), kSiteKey, nullptr);  // frees the site
}

bool IsInsideBrowser(GtkWidget* host, GtkWidget* widget) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr || widget == nullptr) return false;
  return widget == GTK_WIDGET(site->view) || gtk_widget_is_ancestor(widget, GTK_WIDGET(site->view));
}

void SettleHandedBackKey(GtkWidget* host, GdkEventKey* event) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr || event == nullptr) return;
  gtk_widget_event(GTK_WIDGET(site->view), reinterpret_cast<GdkEvent*>(event));
}

bool FocusBrowser(GtkWidget* host) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return false;
  gtk_widget_grab_focus(GTK_WIDGET(site->view));
  return true;
}

}  // namespace browser
