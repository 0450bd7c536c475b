// ShellExecuteA: the desktop's URL opener, started without a shell and not waited for.
#include <spawn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child_process_wake.h"
#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "platform/win/error.h"
#include "platform/win/shell.h"

extern char** environ;

namespace win {
namespace {

constexpr char kDefaultOpener[] = "xdg-open";

HINSTANCE Result(std::intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

HINSTANCE ShellExecuteA(HWND /*owner*/, const char* verb, const char* file, const char* /*parameters*/,
                        const char* /*directory*/, int /*showCommand*/) {
  if (verb && *verb && std::strcmp(verb, "open") != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Result(SE_ERR_NOASSOC);
  }
  if (!file || !*file || file[0] == '-') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Result(SE_ERR_FNF);
  }
  const char* configured = std::getenv("BRONDEL_URL_OPENER");
  std::string opener = configured && *configured ? configured : kDefaultOpener;
  std::string argument = posix::Utf8FromAnsi(file);  // the desktop takes UTF-8
  char* argv[] = {opener.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    SetLastError(posix::ErrorFromErrno(error));
    return Result(error == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
  }
  // Not waited for by the caller: collected when it ends, so that no zombie stays behind.
  posix::CollectWhenEnded(pid);
  return Result(42);
}

}  // namespace win
