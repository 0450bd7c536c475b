// The usage reporter inside cadhost on Windows: loaded with `cadhost --load usage_standin.arx`, it installs the
// reporter's COM server (usage_reporter.dll beside this module) for the current user, and removes it again when
// unloaded, as the Linux module registers and revokes the class.
//
// Environment, read by the reporter's DLL itself whenever a client asks for the class:
//   BRONDEL_FAULTS=LIST failing methods, group "usage"; a list the reporter cannot take refuses the load here,
//                       as on Linux
//   USAGE_CALL_LOG=FILE every call is appended to FILE as one line
// Command USAGECALLS prints the lines of the call log so far.
#include <fstream>
#include <string>

#include "installation.h"
#include "platform/acad/app.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/usage_com.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>  // after the ports: Windows defines S_OK, E_FAIL, ... as macros of the same values

namespace {

const wchar_t* const kCommandGroup = L"USAGE_STANDIN";

void Say(const std::string& text) {
  acad::acutPrintf(L"\nUsage reporter: %ls\n", std::wstring(text.begin(), text.end()).c_str());
}

std::string Environment(const char* name) {
  char value[4096];
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void PrintCalls() {
  const std::string log = Environment("USAGE_CALL_LOG");
  if (log.empty()) {
    Say("no call log (USAGE_CALL_LOG is not set)");
    return;
  }
  std::ifstream lines(log, std::ios::binary);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    Say(line);
    any = true;
  }
  if (!any) Say("no calls");
}

std::wstring ReporterDll() {
  HMODULE self = nullptr;
  wchar_t path[MAX_PATH] = {};
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ReporterDll), &self) ||
      ::GetModuleFileNameW(self, path, MAX_PATH) >= MAX_PATH) {
    return L"usage_reporter.dll";
  }
  const std::wstring module(path);
  return module.substr(0, module.find_last_of(L"\\/") + 1) + L"usage_reporter.dll";
}

// Asks the DLL for its class once, as a client would: it reads BRONDEL_FAULTS then and refuses a bad list.
bool FaultListAccepted(const std::wstring& dll) {
  const HMODULE library = ::LoadLibraryW(dll.c_str());
  if (library == nullptr) return false;
  using Entry = HRESULT(__stdcall*)(const com::CLSID&, const com::IID&, void**);
  const auto getClassObject =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library, "DllGetClassObject")));
  void* factory = nullptr;
  const HRESULT result = getClassObject != nullptr
                             ? getClassObject(usage_com::CLSID_UsageReporter, com::IID_IClassFactory, &factory)
                             : E_NOINTERFACE;
  if (factory != nullptr) static_cast<com::IUnknown*>(factory)->Release();
  ::FreeLibrary(library);
  return SUCCEEDED(result);
}

acad::AcEdCommandStack* CommandStack() {
  return acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
}

bool Start() {
  const std::wstring dll = ReporterDll();
  if (!FaultListAccepted(dll)) {
    Say("BRONDEL_FAULTS: the reporter refuses the list \"" + Environment("BRONDEL_FAULTS") + "\"");
    return false;
  }
  std::string error;
  if (!usage_installation::Install(dll, &error)) {
    Say(error);
    return false;
  }
  return true;
}

}  // namespace

extern "C" acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message, void* packet) {
  if (message == acad::AcRx::kInitAppMsg) {
    if (!Start()) return acad::AcRx::kRetError;
    if (acad::AcEdCommandStack* stack = CommandStack())
      stack->addCommand(kCommandGroup, L"USAGECALLS", L"USAGECALLS", acad::ACRX_CMD::MODAL, &PrintCalls);
    acad::acrxUnlockApplication(packet);
  } else if (message == acad::AcRx::kUnloadAppMsg) {
    if (acad::AcEdCommandStack* stack = CommandStack()) stack->removeGroup(kCommandGroup);
    std::string error;
    if (!usage_installation::Remove(ReporterDll(), &error)) Say(error);
  }
  return acad::AcRx::kRetOK;
}
