// OpenWebBrowser: the shell opens the address; nothing waits for the browser.
#include <cstdint>

#include "platform/win/shell.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "web/web_access.h"
#include "web_texts.h"

int OpenWebBrowser(const char* url, win::HWND owner) {
  if (!url || !*url) {
    support::PrintToCommandLine(web_texts::kBrowserUrlEmptyFormat, support::kProductTitle);
    return -1;
  }
  const auto result = reinterpret_cast<std::intptr_t>(
      win::ShellExecuteA(owner, web_texts::kOpenVerb, url, "", nullptr, win::SW_RESTORE));
  return result > 32 ? 0 : -1;
}
