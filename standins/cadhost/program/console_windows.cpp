// The program's arguments and standard streams on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cadhost/names.h"
#include "console.h"

#include "cadhost/windows_api.h"
#include <ole2.h>
#include <shellapi.h>

namespace cadhost {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // argv is in the ANSI code page, which may not hold a path's name: the wide command line holds it whole.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  // The bytes printed are the transcript: no CR added before a line break, as on POSIX.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // A console shows the UTF-8 it is given.
  ::SetConsoleOutputCP(CP_UTF8);
}

namespace {
bool oleInitialised = false;
}  // namespace

void InitialiseHostThread() { oleInitialised = SUCCEEDED(::OleInitialize(nullptr)); }

void EndHostThread() {
  if (oleInitialised) ::OleUninitialize();
  oleInitialised = false;
}

bool IsTerminal(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  DWORD mode = 0;
  return handle != -1 && ::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

}  // namespace cadhost
