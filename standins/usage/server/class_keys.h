// The reporter's class under the current user's classes, as an installer without administrator rights
// writes it: HKCU\Software\Classes\CLSID\{class id}\InprocServer32 naming the DLL, ThreadingModel Apartment.
#pragma once

#include <string>

#include "platform/com/types.h"

namespace usage::server {

// The key below HKEY_CURRENT_USER: Software\Classes\CLSID\{2A348B31-...}.
std::wstring ClassKeyPath();
// Writes the class's keys naming `dllPath`; S_OK or the registry's failure as an HRESULT.
com::HRESULT WriteClassKeys(const std::wstring& dllPath);
// Removes the class's keys; S_OK also when they were not there.
com::HRESULT RemoveClassKeys();

}  // namespace usage::server
