/*
 * Installs or removes the reporter by loading its DLL and calling the named registration entry, in
 * the way regsvr32 does. CallEntry turns a load failure, a missing export or a failing HRESULT
 * into error text. Under Wine, Install first links the machine's classes key for kClassId to the
 * user's, and registers only when that succeeds.
 */
#include "installation.h"

#include <cstdio>

#include "wine_class_view.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace usage_installation {
namespace {

bool CallEntry(const std::wstring& dllPath, const char* entry, std::string* error) {
  const HMODULE library = ::LoadLibraryW(dllPath.c_str());
  if (library == nullptr) {
    *error = "cannot load the reporter's DLL (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
  using Entry = HRESULT(__stdcall*)();
  const auto call = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library, entry)));
  // A missing export counts as E_NOINTERFACE, so it is reported like an entry that failed.
  const HRESULT result = call != nullptr ? call() : E_NOINTERFACE;
  ::FreeLibrary(library);
  if (SUCCEEDED(result)) return true;
  char code[16];
  // The format gives 0x plus eight hex digits, 10 characters and the terminator, which fits
  // code[16].
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  *error = std::string(entry) + " failed with " + code;
  return false;
}

}  // namespace

const wchar_t kClassId[] = L"{2A348B31-5FDE-4367-AC79-E12632F06CB2}";

bool Install(const std::wstring& dllPath, std::string* error) {
  if (wine_classes::UnderWine() &&
      !wine_classes::LinkMachineClassesKeyToUser(std::wstring(L"CLSID\\") + kClassId, error)) {
    return false;
  }
  return CallEntry(dllPath, "DllRegisterServer", error);
}

bool Remove(const std::wstring& dllPath, std::string* error) {
  return CallEntry(dllPath, "DllUnregisterServer", error);
}

}  // namespace usage_installation
