// The WebBrowser control lays pages out in an old document mode unless the program asks, under the current
// user, for the newest one: the browser-emulation feature value named after the program's file.
#pragma once

#include <string>

namespace browser {

// Document mode asked for: the newest engine's standards mode, whatever the page's DOCTYPE says.
inline constexpr unsigned long kBrowserEmulationMode = 11001;

// The key under HKEY_CURRENT_USER that holds the per-program values.
inline constexpr wchar_t kBrowserEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The value's name: the file name of programPath (after its last "\" or "/").
std::wstring BrowserEmulationValueName(const std::wstring& programPath);

// Sets the value for this program; false when the registry refused. The program goes on either way (the
// page is then shown in the control's default mode).
bool RequestNewestDocumentMode();

}  // namespace browser
