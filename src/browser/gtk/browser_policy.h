// What a page may make the engine do. The page is the supplier's remote content, and the program writes no
// file: every decision the engine asks for is taken here, none is left to the engine's defaults (which would
// download what cannot be shown into the user's download folder, or follow a page to a local file).
//
// - Navigations: http and https addresses, the blank page, and the program's own pages (the waiting page) go
//   ahead; "app:" addresses show the blank page instead; every other address (file:, data:, blob:, ...) is
//   refused and the current page stays.
// - Responses: shown when the engine can show them and they are not attachments; all else is refused.
// - New windows: refused.
// - Downloads, however started (a link with "download", a script, a refused response): cancelled before a
//   destination is chosen.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace browser {

// Cancels every download the context starts, for every view of it.
void RefuseDownloads(WebKitWebContext* context);

// Takes the view's policy decisions as above.
void ApplyPagePolicy(WebKitWebView* view);

// Lets the view show a local page the program itself asked for (its file address, exactly as loaded).
void AllowOwnPage(WebKitWebView* view, const std::string& fileAddress);

// Whether a failed load is one this policy refused: the page that was shown stays, without an error page.
bool IsRefusedByPolicy(const GError* error);

}  // namespace browser
