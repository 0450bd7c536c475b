#include "browser/gtk/browser_site.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "browser/url_translation.h"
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
  GCancellable* paintWait = nullptr;       // the page's frame callbacks being waited for
  guint paintWaitLimit = 0;                // the timer that ends that wait in any case
};

BrowserSite* SiteOf(GtkWidget* host) {
  if (host == nullptr) return nullptr;
  return static_cast<BrowserSite*>(g_object_get_data(G_OBJECT(host), kSiteKey));
}

// A path becomes a file address; anything else (a URL, or empty) goes to the engine as it is.
std::string EngineAddress(const std::string& address) {
  if (!address.empty() && address[0] == '/') {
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
  webkit_web_view_load_uri(site->view, address.c_str());
}

void EndPaintWait(BrowserSite* site) {
  if (site->paintWait != nullptr) {
    g_cancellable_cancel(site->paintWait);
    g_object_unref(site->paintWait);
    site->paintWait = nullptr;
  }
  if (site->paintWaitLimit != 0) {
    g_source_remove(site->paintWaitLimit);
    site->paintWaitLimit = 0;
  }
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

void OnPageFramesDone(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  if (cancelled) return;  // the site may be gone
  StartNextLoad(static_cast<BrowserSite*>(data));
}

gboolean OnPaintWaitLimit(gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  site->paintWaitLimit = 0;
  StartNextLoad(site);
  return G_SOURCE_REMOVE;
}

// A finished load is not yet on screen: the engine paints it with its next frame, and a navigation started
// before then leaves the area white until the next page commits. The page's second animation frame comes
// after the first has been painted. A view that is not shown makes no frames, hence the time limit.
constexpr guint kPaintWaitLimitMs = 3000;
constexpr char kAfterNextPaint[] =
    "await new Promise(function (done) {"
    " requestAnimationFrame(function () { requestAnimationFrame(done); }); });";
// The program's own script world: the page's scripts cannot see or change what runs there.
constexpr char kProgramScriptWorld[] = "brondel-browser";

void StartNextLoadAfterPaint(BrowserSite* site) {
  site->paintWait = g_cancellable_new();
  site->paintWaitLimit = g_timeout_add(kPaintWaitLimitMs, OnPaintWaitLimit, site);
  webkit_web_view_call_async_javascript_function(site->view, kAfterNextPaint, -1, nullptr, kProgramScriptWorld,
                                                 nullptr, site->paintWait, OnPageFramesDone, site);
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  // Not before the load has finished and its page is painted: a page only committed is not painted yet.
  if (event != WEBKIT_LOAD_FINISHED) return;  // also reached after a failed load
  if (!site->nextAddress) {
    site->loading = false;
    return;
  }
  StartNextLoadAfterPaint(site);
}

// The engine shows an error page for a failed load (a missing waiting page, an unreachable server). When the
// next page is already waiting its turn, that error page would only cancel it: leave it out.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  return site->nextAddress.has_value() ? TRUE : FALSE;
}

std::string UriOf(WebKitURIRequest* request) {
  const char* uri = webkit_uri_request_get_uri(request);
  return uri != nullptr ? uri : "";
}

// "app:<number>" navigations: the page turns blank. The number is the page's notification to the program,
// which has no use for it.
gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::optional<std::uint32_t> number = AppAddressNumber(Utf8ToWide(UriOf(request)));
  if (!number) return FALSE;
  webkit_policy_decision_ignore(decision);
  webkit_web_view_load_uri(view, WideToUtf8(kBlankPageAddress).c_str());
  return TRUE;
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // no context menu in the page
}

void FreeSite(gpointer data) {
  auto* site = static_cast<BrowserSite*>(data);
  EndPaintWait(site);
  delete site;
}

}  // namespace

void PrepareBrowserEngine(const std::string& readableFolder, bool sandboxCanRun) {
  if (!sandboxCanRun) return;
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (!readableFolder.empty() && readableFolder[0] == '/') {
    webkit_web_context_add_path_to_sandbox(context, readableFolder.c_str(), TRUE);
  }
}

bool EmbedBrowser(GtkWidget* host) {
  if (!GTK_IS_CONTAINER(host) || SiteOf(host) != nullptr) return false;
  GtkWidget* viewWidget = webkit_web_view_new();
  if (viewWidget == nullptr) return false;
  auto* site = new BrowserSite;
  site->host = host;
  site->view = WEBKIT_WEB_VIEW(viewWidget);
  g_object_set_data_full(G_OBJECT(host), kSiteKey, site, FreeSite);

  WebKitSettings* settings = webkit_web_view_get_settings(site->view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(site->view, "load-changed", G_CALLBACK(OnLoadChanged), site);
  g_signal_connect(site->view, "load-failed", G_CALLBACK(OnLoadFailed), site);
  g_signal_connect(site->view, "decide-policy", G_CALLBACK(OnDecidePolicy), site);
  g_signal_connect(site->view, "context-menu", G_CALLBACK(OnContextMenu), site);

  gtk_widget_set_hexpand(viewWidget, TRUE);
  gtk_widget_set_vexpand(viewWidget, TRUE);
  gtk_container_add(GTK_CONTAINER(host), viewWidget);
  gtk_widget_show(viewWidget);
  return true;
}

void DisplayPage(GtkWidget* host, const std::wstring& address) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  const std::string engineAddress = EngineAddress(WideToUtf8(address));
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

}  // namespace browser
