// Loading and freeing the rows of a companion-module table.
#include "modules/module_table.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/diagnostics.h"
#include "platform/acad/app.h"
#include "platform/win/codepage.h"
#include "platform/win/error.h"
#include "platform/win/library.h"
#include "platform/win/module.h"

namespace {

// Matched case-sensitively; LoadModule upper-cases the whole path first, so a name ending in
// ".arx" matches too.
constexpr const char* kApplicationMark = ".ARX";

std::wstring WideFromAnsi(const char* text) {
  const int needed = win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, wide.data(), needed);
  // needed counts the terminator: for "abc" it is 4, and the string is cut to 3 characters.
  wide.resize(static_cast<std::size_t>(needed - 1));
  return wide;
}

}  // namespace

int LoadModule(ModuleEntry& entry, const char* folder) {
  // Room for a folder of a full path buffer, the separator and a whole name: nothing is cut.
  char path[win::MAX_PATH + sizeof entry.name + 2];
  // %.*s stops at sizeof entry.name bytes, so a name filling all 48 bytes without a terminator is
  // not read past. For example, folder "C:\Plug" and "Qbase640.dll" give "C:\PLUG\QBASE640.DLL"
  // after the loop below.
  std::snprintf(path, sizeof path, "%s\\%.*s", folder, static_cast<int>(sizeof entry.name), entry.name);
  for (char* c = path; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));

  if (std::strstr(path, kApplicationMark) != nullptr) {
    // acedArxLoad takes a wide path; the handle stays null, so UnloadModules skips this row.
    if (acad::acedArxLoad(WideFromAnsi(path).c_str()) > 0) return 0;
    support::PrintToCommandLine("Error: %d - cannot load arx-module: %s\n", static_cast<int>(win::GetLastError()),
                                path);
    return -2;
  }
  entry.handle = win::LoadLibraryA(path);
  if (entry.handle == nullptr) {
    support::PrintToCommandLine("Error: %d - cannot load dll-module <%s>\n", static_cast<int>(win::GetLastError()),
                                path);
    return -1;
  }
  return 0;
}

void UnloadModules(ModuleTable table) {
  for (int i = 0; i < table.activeCount; ++i) {
    ModuleEntry& entry = table.rows[i];
    // Rows never loaded as libraries keep a null handle and are skipped. Freed rows are nulled, so
    // a second call frees nothing twice.
    if (entry.handle != nullptr && std::strstr(entry.name, kApplicationMark) == nullptr) {
      win::FreeLibrary(entry.handle);
      entry.handle = nullptr;
    }
  }
}

void CutAtLastSeparator(char* path) {
  // Walks back from the end, nulling each character up to and including the last separator:
  // "C:\A\B.arx" becomes "C:\A", and "B.arx" becomes empty.
  for (std::size_t i = std::strlen(path); i > 0; --i) {
    const char c = path[i - 1];
    path[i - 1] = '\0';
    if (c == '\\' || c == '/') return;
  }
}

int GetModuleFolder(const char* moduleFileName, char* buffer, win::DWORD size) {
  if (buffer == nullptr || size == 0) return -1;
  // Cleared first so that every -1 return leaves an empty text.
  std::memset(buffer, 0, size);
  win::HMODULE module = win::GetModuleHandleA(moduleFileName);
  if (module == nullptr) return -1;
  const win::DWORD length = win::GetModuleFileNameA(module, buffer, size);
  // A cut path would give a wrong folder: treat it as unreadable.
  if (length == 0 || length >= size) {
    std::memset(buffer, 0, size);
    return -1;
  }
  CutAtLastSeparator(buffer);
  return 0;
}
