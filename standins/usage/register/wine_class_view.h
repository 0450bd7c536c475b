// Windows finds a class or ProgID registered for the current user (HKCU\Software\Classes\...) because
// HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes. Wine 8's COM reads the
// machine's classes only. Under Wine this makes the machine's key of one class or ProgID a registry link to
// the user's key, so COM sees exactly what the user's registration holds: the class appears with
// DllRegisterServer (a ProgID with its registration) and is gone again once the user's key is removed, as on
// Windows. Used by the stand-ins that register themselves: the usage reporter and Vexor.
#pragma once

#include <string>

namespace wine_classes {

// True in a process running under Wine (its ntdll exports wine_get_version).
bool UnderWine();

// Makes HKLM\Software\Classes\<key> (CLSID\{...} or a ProgID) a link to the current user's key of the
// same name (made once; later calls find it). False with *error when the registry refuses.
bool LinkMachineClassesKeyToUser(const std::wstring& key, std::string* error);

}  // namespace wine_classes
