// The shell on Win32. The port's own rules stay: only "open", no text beginning with '-', and the program
// named by BRONDEL_URL_OPENER, when set, takes the place of the desktop's opener (tests use it).
#include "platform/win/shell.h"

#include <cstring>
#include <string>

#include "win32.h"

#include <shellapi.h>

namespace win {
namespace {

HINSTANCE Result(std::intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// The argument as a program's command line reads it back (the C runtime's rules for quotes and backslashes).
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

HINSTANCE StartOpener(const std::string& opener, const char* file) {
  std::string commandLine = Quoted(opener) + " " + Quoted(file);
  ::STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  ::PROCESS_INFORMATION process{};
  if (!::CreateProcessA(opener.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return Result(::GetLastError() == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return Result(42);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand) {
  if (verb && *verb && std::strcmp(verb, "open") != 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return Result(SE_ERR_NOASSOC);
  }
  if (!file || !*file || file[0] == '-') {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  char configured[MAX_PATH] = "";
  const DWORD length = ::GetEnvironmentVariableA("BRONDEL_URL_OPENER", configured, sizeof configured);
  if (length > 0 && length < sizeof configured) return StartOpener(configured, file);
  return ::ShellExecuteA(static_cast<::HWND>(owner), verb, file, parameters, directory, showCommand);
}

}  // namespace win
