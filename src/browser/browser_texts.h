// The texts the browser window shows and navigates to, decoded from the command line's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/browser_command_line.h"

namespace browser {

// Window title when the command line gives none; %s is the program's product version text.
inline constexpr wchar_t kDefaultTitleFormat[] = L"Select product %s";
// The page shown while the configurator page loads, beside the program.
inline constexpr char kWaitingPageFileName[] = "Please_wait.html";

struct BrowserTexts {
  std::wstring pageAddress;  // may be empty: navigated to as it is
  std::wstring windowTitle;
};

// The URL is read in the ANSI code page, the title as UTF-8; an empty title becomes the default title with
// versionText. The texts are kept whole, however long.
BrowserTexts DecodeBrowserArguments(const BrowserArguments& args, std::wstring_view versionText);

// kDefaultTitleFormat with its %s replaced by versionText.
std::wstring DefaultWindowTitle(std::wstring_view versionText);

// The product version's four parts as text: each part that is not 0, in decimal, with "." before every part
// but the first one written (2019.6.1.0 gives "2019.6.1", 1.0.0.3 gives "1.3").
std::wstring ProductVersionText(std::uint32_t productVersionMS, std::uint32_t productVersionLS);

// The product version text of a loaded module's file (null: this program), or empty when the file name or
// its version information cannot be read.
std::wstring GetModuleVersionText(void* module);

// The waiting page's path: the program's path cut after its last separator, then kWaitingPageFileName.
std::string WaitingPagePath(std::string_view programPath);

// This program's own file path, or empty when it cannot be read.
std::string ProgramPath();

}  // namespace browser
