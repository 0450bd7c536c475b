// The class's registry keys. Included after the port's headers: <windows.h> defines the port's result names
// as macros of the same values.
#include "class_keys.h"

#include "platform/com/guid.h"
#include "platform/usage_com.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace usage::server {
namespace {

com::HRESULT FromStatus(LONG status) {
  // Any failure status is wrapped with HRESULT_FROM_WIN32, so callers see one HRESULT whichever
  // registry step failed.
  return status == ERROR_SUCCESS ? S_OK : static_cast<com::HRESULT>(HRESULT_FROM_WIN32(status));
}

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
  // REG_SZ takes the size in bytes including the terminating null, hence the text's size plus one
  // wide character.
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

std::wstring ClassKeyPath() {
  const std::string clsid = com::GuidToString(usage_com::CLSID_UsageReporter);
  // The GUID text holds only ASCII, so widening each char keeps it exact.
  return L"Software\\Classes\\CLSID\\" + std::wstring(clsid.begin(), clsid.end());
}

com::HRESULT WriteClassKeys(const std::wstring& dllPath) {
  HKEY classKey = nullptr;
  LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, ClassKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &classKey, nullptr);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = SetText(classKey, nullptr, L"Usage reporter");
  HKEY serverKey = nullptr;
  if (status == ERROR_SUCCESS)
    status = ::RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey, nullptr);
  ::RegCloseKey(classKey);
  // classKey was closed either way above; serverKey is used only once this status shows it was
  // created.
  if (status != ERROR_SUCCESS) return FromStatus(status);
  status = SetText(serverKey, nullptr, dllPath);
  // Objects are made and called on the client's own single-threaded apartment.
  if (status == ERROR_SUCCESS) status = SetText(serverKey, L"ThreadingModel", L"Apartment");
  ::RegCloseKey(serverKey);
  return FromStatus(status);
}

com::HRESULT RemoveClassKeys() {
  // RegDeleteTreeW removes the class key together with InprocServer32 and any other subkeys.
  const LONG status = ::RegDeleteTreeW(HKEY_CURRENT_USER, ClassKeyPath().c_str());
  // A key that is already gone counts as removed, so unregistering twice succeeds.
  if (status == ERROR_FILE_NOT_FOUND) return S_OK;
  return FromStatus(status);
}

}  // namespace usage::server
