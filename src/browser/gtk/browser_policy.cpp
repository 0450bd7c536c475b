/*
 * Answers every decision WebKit asks of a view or context by connecting handlers to its signals.
 * decide-policy is dispatched by decision type. Navigations pass by scheme, as an empty document,
 * or by exact match in a per-view set of file addresses that AllowOwnPage attaches to the view as
 * GObject data. "app:" navigations are dropped and replaced by a load of the blank page. Responses
 * are shown only when the MIME type is supported and they are not attachments, and every other
 * decision type is ignored. Downloads are cancelled when they start and again if they ask for a
 * destination.
 */
#include "browser/gtk/browser_policy.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <optional>
#include <set>

#include "browser/url_translation.h"
#include "browser/utf8_text.h"

namespace browser {
namespace {

// The key under which a view's set of allowed file addresses is attached; the view owns the set
// and FreeOwnPages deletes it when the data goes.
constexpr char kOwnPagesKey[] = "brondel-own-pages";

using OwnPages = std::set<std::string>;

// Returns null until AllowOwnPage has been called for the view.
OwnPages* OwnPagesOf(WebKitWebView* view) {
  return static_cast<OwnPages*>(g_object_get_data(G_OBJECT(view), kOwnPagesKey));
}

void FreeOwnPages(gpointer data) { delete static_cast<OwnPages*>(data); }

// A null URI becomes the empty string, which has no scheme and so is not a web address.
std::string UriOf(WebKitURIRequest* request) {
  const char* uri = webkit_uri_request_get_uri(request);
  return uri != nullptr ? uri : "";
}

bool IsWebAddress(const std::string& uri) {
  char* scheme = g_uri_parse_scheme(uri.c_str());
  const bool web =
      scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
  g_free(scheme);
  return web;
}

// The empty documents the engine makes itself, for a blank page and for frames given their content inline.
bool IsEmptyDocument(const std::string& uri) { return uri == "about:blank" || uri == "about:srcdoc"; }

bool MayNavigateTo(WebKitWebView* view, const std::string& uri) {
  if (IsWebAddress(uri) || IsEmptyDocument(uri)) return true;
  const OwnPages* own = OwnPagesOf(view);
  return own != nullptr && own->count(uri) != 0;
}

void DecideNavigation(WebKitWebView* view, WebKitNavigationPolicyDecision* decision) {
  WebKitPolicyDecision* policy = WEBKIT_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const std::string uri = UriOf(webkit_navigation_action_get_request(action));
  // "app:<number>": the page turns blank. The number is the page's notification to the program, which has no
  // use for it.
  if (AppAddressNumber(Utf8ToWide(uri))) {
    // The page's own navigation is ignored and a new load is started; that load is itself a
    // navigation and comes back through this handler.
    webkit_policy_decision_ignore(policy);
    webkit_web_view_load_uri(view, WideToUtf8(kBlankPageAddress).c_str());
    return;
  }
  if (MayNavigateTo(view, uri)) {
    webkit_policy_decision_use(policy);
  } else {
    webkit_policy_decision_ignore(policy);
  }
}

// As the engine tells an attachment: the disposition type before any parameter is "attachment".
bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return false;
  const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition");
  if (disposition == nullptr) return false;
  std::string type(disposition);
  // "attachment; filename=a.pdf" is cut to "attachment"; with no ';' in the header, find gives
  // npos and the whole value is kept before trimming.
  type = type.substr(0, type.find(';'));
  gchar* trimmed = g_strstrip(g_strdup(type.c_str()));
  const bool attachment = g_ascii_strcasecmp(trimmed, "attachment") == 0;
  g_free(trimmed);
  return attachment;
}

void DecideResponse(WebKitResponsePolicyDecision* decision) {
  WebKitPolicyDecision* policy = WEBKIT_POLICY_DECISION(decision);
  const bool showable = webkit_response_policy_decision_is_mime_type_supported(decision) &&
                        !IsAttachment(webkit_response_policy_decision_get_response(decision));
  if (showable) {
    webkit_policy_decision_use(policy);
  } else {
    webkit_policy_decision_ignore(policy);
  }
}

// Returning TRUE marks the decision as handled so the engine's default handler does not run; every
// branch calls use or ignore first, so no decision is left pending.
gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      DecideNavigation(view, WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      DecideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
      break;
    default:  // new windows, and whatever a later engine asks about
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;  // no destination is given
}

// The destination handler is connected before cancelling, so a download that still asks for a
// destination is cancelled there too.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  webkit_download_cancel(download);
}

}  // namespace

void RefuseDownloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

void ApplyPagePolicy(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
}

// The set is created on first use and tied to the view with a destroy notify; adding the same
// address twice leaves one entry.
void AllowOwnPage(WebKitWebView* view, const std::string& fileAddress) {
  OwnPages* own = OwnPagesOf(view);
  if (own == nullptr) {
    own = new OwnPages;
    g_object_set_data_full(G_OBJECT(view), kOwnPagesKey, own, FreeOwnPages);
  }
  own->insert(fileAddress);
}

// These are the errors a load ends with when a decision above ignored it; network and other
// failures give false.
bool IsRefusedByPolicy(const GError* error) {
  return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI);
}

}  // namespace browser
