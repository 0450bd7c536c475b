// What a server does to be found, on Win32: its ProgID under the current user's classes (what an installer
// writes, without needing an administrator), its running objects in the running object table, and its class
// factories with ole32.
#include "platform/com/registration.h"

#include <string>

#include "ole32.h"

namespace com {
namespace {

std::wstring ProgIdKey(LPCOLESTR progId) {
  return L"Software\\Classes\\" + std::wstring(reinterpret_cast<const wchar_t*>(progId));
}

}  // namespace

HRESULT RegisterProgID(LPCOLESTR progId, REFCLSID clsid) {
  if (progId == nullptr || progId[0] == 0) return E_INVALIDARG;
  wchar_t text[39];
  ::StringFromGUID2(native::Guid(clsid), text, 39);
  ::HKEY key = nullptr;
  const std::wstring path = ProgIdKey(progId) + L"\\CLSID";
  LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  status = ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

void UnregisterProgID(LPCOLESTR progId) {
  if (progId == nullptr || progId[0] == 0) return;
  ::RegDeleteTreeW(HKEY_CURRENT_USER, ProgIdKey(progId).c_str());
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
  ::DWORD nativeCookie = 0;
  const HRESULT hr = ::RegisterActiveObject(native::Unknown(object), native::Guid(clsid), flags, &nativeCookie);
  if (cookie != nullptr) *cookie = nativeCookie;
  return hr;
}

HRESULT RevokeActiveObject(DWORD cookie, void* reserved) { return ::RevokeActiveObject(cookie, reserved); }

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie) {
  ::DWORD nativeCookie = 0;
  const HRESULT hr =
      ::CoRegisterClassObject(native::Guid(clsid), native::Unknown(factory), context, flags, &nativeCookie);
  if (cookie != nullptr) *cookie = nativeCookie;
  return hr;
}

HRESULT CoRevokeClassObject(DWORD cookie) { return ::CoRevokeClassObject(cookie); }

}  // namespace com
