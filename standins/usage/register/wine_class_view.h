// Windows finds a class registered for the current user (HKCU\Software\Classes\CLSID\{...}) because
// HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes. Wine 8's COM reads the
// machine's classes only. Under Wine this makes the machine's key of one class a registry link to the
// user's key, so COM sees exactly what the user's registration holds: the class appears with
// DllRegisterServer and is gone again with DllUnregisterServer, as on Windows.
#pragma once

#include <string>

namespace usage::registration {

// True in a process running under Wine (its ntdll exports wine_get_version).
bool UnderWine();

// Makes HKLM\Software\Classes\CLSID\<clsidText> a link to the current user's key of the class (made once;
// later calls find it). False with *error when the registry refuses.
bool LinkMachineClassToUserClass(const std::wstring& clsidText, std::string* error);

}  // namespace usage::registration
