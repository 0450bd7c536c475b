// The browser dialog: the page in the browser area, Export and Cancel under it.
#pragma once

#include <string>

#include "browser/browser_texts.h"

namespace browser {

// Ids of the dialog's buttons, which are also its results.
inline constexpr int kExportButtonId = 1;
inline constexpr int kCancelButtonId = 2;

// Runs the dialog until the user ends it (GTK must be initialised): shows the waiting page from
// waitingPagePath, then texts.pageAddress. Export (also Enter when the keyboard focus is not in the page)
// gives kExportButtonId; Cancel, Escape and the close box give kCancelButtonId; a window that cannot be made
// gives 0.
int RunBrowserDialog(const BrowserTexts& texts, const std::string& waitingPagePath);

}  // namespace browser
