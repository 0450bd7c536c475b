/*
 * Stores the browser-emulation mode as a DWORD value named after this program's file, under the
 * current user's feature-control key, creating the key when it does not yet exist.
 */
#include "browser/win32/browser_emulation.h"

#include <windows.h>

#include <vector>

namespace browser {

std::wstring BrowserEmulationValueName(const std::wstring& programPath) {
  const std::size_t separator = programPath.find_last_of(L"\\/");
  // Without a separator the whole path is the name; "C:\Tools\pb.exe" gives "pb.exe".
  return separator == std::wstring::npos ? programPath : programPath.substr(separator + 1);
}

bool RequestNewestDocumentMode() {
  // 32768 wide characters holds the longest extended-length path.
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer's size means the path was cut short, and a cut name must not be
  // stored.
  if (length == 0 || length >= path.size()) return false;
  const std::wstring name = BrowserEmulationValueName(std::wstring(path.data(), length));

  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserEmulationKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The value is written as a 4-byte REG_DWORD from this local.
  const DWORD mode = kBrowserEmulationMode;
  const LONG result = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode),
                                     sizeof(mode));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace browser
