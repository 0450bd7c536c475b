// The second peer of the product browser's start: the smallest WebKitGTK program that does the product
// browser's two loads, the waiting page first and then the address. Like the product browser, it starts the
// second load once the waiting page is on screen (a script marks the page's first frame as painted), so the
// waiting page is really shown and not cancelled by the next navigation.
// With --sandbox it also runs the engine's web process in its sandbox, reading the waiting page's folder, as the
// product browser does wherever the system lets the sandbox run: the start-up that the product's own safety
// measure costs is then the peer's too.
// Usage: minimal_webkit_two_loads <waiting page file> <url> [--sandbox]; ends when its window is closed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

constexpr char kPainted[] = "painted";
std::string address;

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  if (address.empty() || g_strcmp0(webkit_web_view_get_title(view), kPainted) != 0) return;
  const std::string next = address;
  address.clear();
  webkit_web_view_load_uri(view, next.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !gtk_init_check(nullptr, nullptr)) return 2;
  gchar* waitingPage = g_filename_to_uri(argv[1], nullptr, nullptr);
  if (waitingPage == nullptr) return 2;
  address = argv[2];
  if (argc > 3 && g_strcmp0(argv[3], "--sandbox") == 0) {
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    gchar* folder = g_path_get_dirname(argv[1]);
    webkit_web_context_add_path_to_sandbox(context, folder, TRUE);
    g_free(folder);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 653, 621);
  GtkWidget* view = webkit_web_view_new();
  const char* const pages[] = {waitingPage, nullptr};
  WebKitUserScript* mark = webkit_user_script_new(
      "requestAnimationFrame(function () { setTimeout(function () { document.title = 'painted'; }, 0); });",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, pages, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view)), mark);
  webkit_user_script_unref(mark);
  g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), waitingPage);
  g_free(waitingPage);
  gtk_main();
  return 0;
}
