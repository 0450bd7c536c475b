// The usage reporter as an in-process COM server (Windows): COM loads this DLL through the class's
// InprocServer32 key and asks it for the class factory; regsvr32 (or any caller of DllRegisterServer) writes
// that key for the current user.
//
// The switches come from the environment of the process, read again whenever a client asks for the class, so
// that a process sets them before it creates the reporter:
//   BRONDEL_FAULTS=LIST  failing methods, group "usage" (usage/control.h); a list it cannot take refuses the class
//   USAGE_CALL_LOG=FILE  every call is appended to FILE as one line (the record a test reads from outside)
#include <cstdio>
#include <string>
#include <vector>

#include "class_keys.h"
#include "platform/com.h"
#include "platform/usage_com.h"
#include "reporter_factory.h"
#include "usage/control.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The value of an environment variable of the process (not of a C runtime's copy); false when unset.
bool Environment(const char* name, std::string* value) {
  const DWORD size = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return false;
  std::vector<char> text(size);
  const DWORD length = ::GetEnvironmentVariableA(name, text.data(), size);
  if (length == 0 || length >= size) return false;
  value->assign(text.data(), length);
  return true;
}

bool ApplyEnvironment() {
  std::string text;
  std::string error;
  if (!usage::SetFaultSwitches(Environment("BRONDEL_FAULTS", &text) ? text : std::string(), &error)) {
    std::fprintf(stderr, "Usage reporter: %s\n", error.c_str());
    return false;
  }
  usage::SetCallLogFile(Environment("USAGE_CALL_LOG", &text) ? text : std::string());
  return true;
}

// The full path of this DLL, as COM is to load it.
std::wstring ThisModulePath() {
  HMODULE self = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ThisModulePath), &self)) {
    return {};
  }
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

extern "C" {

HRESULT __stdcall DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const auto& asked = reinterpret_cast<const com::CLSID&>(clsid);
  if (asked != usage_com::CLSID_UsageReporter) return CLASS_E_CLASSNOTAVAILABLE;
  if (!ApplyEnvironment()) return E_INVALIDARG;
  return usage::ClassFactory()->QueryInterface(reinterpret_cast<const com::IID&>(iid), object);
}

// COM may free the DLL once no object it made is alive and no client holds the server locked.
HRESULT __stdcall DllCanUnloadNow() {
  return usage::LiveObjects() == 0 && usage::ServerLocks() == 0 ? S_OK : S_FALSE;
}

HRESULT __stdcall DllRegisterServer() {
  const std::wstring path = ThisModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());
  return usage::server::WriteClassKeys(path);
}

HRESULT __stdcall DllUnregisterServer() { return usage::server::RemoveClassKeys(); }

}  // extern "C"
