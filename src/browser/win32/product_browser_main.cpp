// The product browser program: shows the configurator page given on the command line in a dialog with Export
// and Cancel, and ends with 1 after Export, 0 otherwise. It reports nothing, anywhere.
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "browser/browser_command_line.h"
#include "browser/browser_texts.h"
#include "browser/utf8_text.h"
#include "browser/win32/browser_dialog.h"
#include "browser/win32/browser_emulation.h"

namespace {

// The command line as the plug-in wrote it: its bytes in the ANSI code page, which the URL is read in (the
// title's bytes are UTF-8 and come back unchanged the same way).
std::string CommandLineBytes() {
  const wchar_t* line = GetCommandLineW();
  const int needed = WideCharToMultiByte(CP_ACP, 0, line, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  const int written = WideCharToMultiByte(CP_ACP, 0, line, -1, bytes.data(), needed, nullptr, nullptr);
  bytes.resize(written > 0 ? static_cast<std::size_t>(written - 1) : 0);
  return bytes;
}

// The waiting page beside the program, as a wide path (the program's folder may hold any character).
std::wstring WaitingPagePathW() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  return browser::Utf8ToWide(browser::WaitingPagePath(browser::WideToUtf8(std::wstring_view(path.data(), length))));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::string line = CommandLineBytes();
  const browser::BrowserArguments args = browser::ParseBrowserArguments(browser::SkipProgramName(line));
  browser::BrowserDialogPages pages;
  pages.texts = browser::DecodeBrowserArguments(args, browser::GetModuleVersionText(nullptr));
  pages.waitingPagePath = WaitingPagePathW();

  browser::RequestNewestDocumentMode();
  const bool oleReady = SUCCEEDED(OleInitialize(nullptr));
  browser::RegisterBrowserHostClass(instance);
  const INT_PTR result = browser::RunBrowserDialog(instance, pages);
  browser::UnregisterBrowserHostClass(instance);
  if (oleReady) OleUninitialize();
  return result == 1 ? 1 : 0;
}
