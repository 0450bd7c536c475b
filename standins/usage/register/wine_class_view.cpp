/*
 * Detects Wine and, under it, makes a key under the machine's Software\Classes a registry symbolic
 * link to the same key in the current user's hive. A class registered per user is then also found
 * through the machine's key. The link target must be an NT path, which UserHivePath builds from
 * the user SID in the process token.
 */
#include "wine_class_view.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <sddl.h>

namespace wine_classes {
namespace {

// The NT path of the current user's hive: \Registry\User\<SID>.
bool UserHivePath(std::wstring* path, std::string* error) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    *error = "OpenProcessToken failed (" + std::to_string(::GetLastError()) + ")";
    return false;
  }
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  const bool read = size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  ::CloseHandle(token);
  if (!read) {
    *error = "the process token names no user";
    return false;
  }
  LPWSTR sid = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    *error = "the user's SID has no text form";
    return false;
  }
  *path = std::wstring(L"\\Registry\\User\\") + sid;
  ::LocalFree(sid);
  return true;
}

}  // namespace

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool LinkMachineClassesKeyToUser(const std::wstring& key, std::string* error) {
  std::wstring userHive;
  if (!UserHivePath(&userHive, error)) return false;
  const std::wstring classPath = L"Software\\Classes\\" + key;
  const std::wstring target = userHive + L"\\" + classPath;
  HKEY link = nullptr;
  DWORD disposition = 0;
  LONG status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, classPath.c_str(), 0, nullptr,
                                  REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr, &link, &disposition);
  if (status == ERROR_ALREADY_EXISTS) return true;  // the link is there; opening it would follow it
  if (status != ERROR_SUCCESS) {
    *error = "cannot make the machine's classes key (" + std::to_string(status) + ")";
    return false;
  }
  // The REG_LINK data is the target path without its terminating null, because the byte count
  // covers only size() characters.
  status = ::RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.c_str()),
                            static_cast<DWORD>(target.size() * sizeof(wchar_t)));
  ::RegCloseKey(link);
  if (status != ERROR_SUCCESS) {
    *error = "cannot link the machine's classes key to the user's (" + std::to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace wine_classes
