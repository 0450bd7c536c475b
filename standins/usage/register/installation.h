// Installing the usage reporter for the current user, as regsvr32 does: load its DLL and call its
// DllRegisterServer (or DllUnregisterServer to remove it). Under Wine, installing first lets COM see the
// user's class (wine_class_view.h). Used by usage_register.exe, the Windows usage_standin.arx and the tests.
#pragma once

#include <string>

namespace usage_installation {

// The reporter's class id in brace form.
extern const wchar_t kClassId[];

// False with *error (what failed, with the system's code or the entry's HRESULT) when it could not be done.
bool Install(const std::wstring& dllPath, std::string* error);
bool Remove(const std::wstring& dllPath, std::string* error);

}  // namespace usage_installation
