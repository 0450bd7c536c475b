// The current folder, with Windows-style paths.
#include "platform/win/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "platform/win/error.h"

namespace win {

using posix::ErrorFromErrno;

BOOL SetCurrentDirectoryA(const char* path) {
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string folder = posix::PosixPathOfAnsi(path);
  if (folder.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  if (::chdir(folder.c_str()) != 0) {
    // A missing folder, or a file where a folder should be, reports path-not-found; other errno
    // values go through ErrorFromErrno.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return 0;
  }
  return 1;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  std::string folder(4096, '\0');
  // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles from 4096 until
  // the path fits; any other failure is returned.
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) {
      SetLastError(ErrorFromErrno(errno));
      return 0;
    }
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  if (!posix::AnsiFromUtf8(folder, &folder)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // A null or short buffer gets the size needed including the terminator, while a copy returns the
  // length without it: "/tmp" needs 5 and returns 4.
  if (buffer == nullptr || size < folder.size() + 1) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

}  // namespace win
