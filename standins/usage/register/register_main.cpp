// usage_register.exe: installs or removes the usage reporter for the current user, as regsvr32 does (it
// loads the DLL and calls its DllRegisterServer or DllUnregisterServer), and under Wine also lets COM see
// the user's class (wine_class_view.h).
//
//   usage_register [/u] [path of usage_reporter.dll]    (default: the DLL beside this program)
// Exit code 0 when done, 1 with a message on standard error otherwise.
#include <cstdio>
#include <string>

#include "wine_class_view.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

const wchar_t kClassId[] = L"{2A348B31-5FDE-4367-AC79-E12632F06CB2}";

std::wstring BesideThisProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return name;
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "usage_register: %s\n", text.c_str());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool remove = false;
  std::wstring dll;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"/u" || argument == L"-u") {
      remove = true;
    } else if (dll.empty()) {
      dll = argument;
    } else {
      return Fail("usage: usage_register [/u] [usage_reporter.dll]");
    }
  }
  if (dll.empty()) dll = BesideThisProgram(L"usage_reporter.dll");

  if (!remove && wine_classes::UnderWine()) {
    std::string error;
    if (!wine_classes::LinkMachineClassesKeyToUser(std::wstring(L"CLSID\\") + kClassId, &error))
      return Fail(error);
  }
  const HMODULE library = ::LoadLibraryW(dll.c_str());
  if (library == nullptr)
    return Fail("cannot load the reporter's DLL (error " + std::to_string(::GetLastError()) + ")");
  const char* entry = remove ? "DllUnregisterServer" : "DllRegisterServer";
  using Entry = HRESULT(__stdcall*)();
  const auto call = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(library, entry)));
  const HRESULT result = call != nullptr ? call() : E_NOINTERFACE;
  ::FreeLibrary(library);
  if (FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return Fail(std::string(entry) + " failed with " + code);
  }
  return 0;
}
