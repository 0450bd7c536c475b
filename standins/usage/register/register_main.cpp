// usage_register.exe: installs or removes the usage reporter for the current user, as regsvr32 does
// (installation.h).
//
//   usage_register [/u] [path of usage_reporter.dll]    (default: the DLL beside this program)
// Exit code 0 when done, 1 with a message on standard error otherwise.
#include <cstdio>
#include <string>

#include "installation.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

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
  std::string error;
  const bool done = remove ? usage_installation::Remove(dll, &error) : usage_installation::Install(dll, &error);
  return done ? 0 : Fail(error);
}
