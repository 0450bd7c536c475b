// Temporary files and folders: GetTempFileNameA, CreateDirectoryA, _access.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/posix/errno_error.h"
#include "platform/posix/posix_path.h"
#include "fault_points.h"
#include "platform/posix/errno_error.h"
#include "platform/win/error.h"
#include "platform/win/temp_files.h"
#include "platform/win/tick.h"

namespace win {

using posix::ErrorFromErrno;

namespace {

// A return of 0 means failure for GetTempFileNameA, so the last error is set before it.
UINT FailName(DWORD code) {
  SetLastError(code);
  return 0;
}

// The name for one number: the folder as given, a separator, three prefix characters, the number, ".tmp".
std::string TempName(const char* path, const char* prefix, UINT number) {
  std::string name(path);
  // A separator is added only to a non-empty folder that lacks one. "C:\\Temp" with prefix "abc"
  // and number 0x1A2B gives "C:\\Temp\\abc1A2B.tmp". An empty folder gives a bare file name.
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  // At most three prefix characters are used. A shorter prefix is used whole.
  name.append(prefix, strnlen(prefix, 3));
  char digits[8];
  // Only the low 16 bits are printed, in uppercase hex without padding, so there are at most four
  // digits. For example, 0x12345 prints as "2345".
  std::snprintf(digits, sizeof digits, "%X", number & 0xFFFFu);
  name += digits;
  name += ".tmp";
  return name;
}

}  // namespace

UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* buffer) {
  if (path == nullptr || prefix == nullptr || buffer == nullptr) return FailName(ERROR_INVALID_PARAMETER);
  if (const auto error = faults::Failure("GetTempFileNameA", ERROR_ACCESS_DENIED)) return FailName(*error);
  // With a caller-given number, the name is only built. No file is created, and no check is made
  // that the name is free.
  if (unique != 0) {
    const std::string name = TempName(path, prefix, unique);
    if (name.size() >= MAX_PATH) return FailName(ERROR_BUFFER_OVERFLOW);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return unique & 0xFFFFu;
  }
  // Numbers 1 to 0xFFFF, starting where the tick count points; 0 is never used (it means "find one").
  UINT number = GetTickCount() & 0xFFFFu;
  // At most 0xFFFF numbers are tried. The step after 0xFFFF is 0x10000, whose low bits are 0, and
  // the next line turns it into 1. A tick count whose low bits are 0 also starts at 1.
  for (UINT tries = 0; tries < 0xFFFFu; ++tries, number = (number & 0xFFFFu) + 1) {
    if ((number & 0xFFFFu) == 0) number = 1;
    const std::string name = TempName(path, prefix, number);
    if (name.size() >= MAX_PATH) return FailName(ERROR_BUFFER_OVERFLOW);
    const std::string fileSystemPath = posix::PosixPathOfAnsi(name.c_str());
    // O_CREAT with O_EXCL checks for the name and creates the file in one step, so two callers
    // cannot both win the same number. The empty file is left in place to hold the name.
    const int fd = ::open(fileSystemPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(buffer, name.c_str(), name.size() + 1);
      return number;
    }
    // Any failure other than an existing file ends the search. A missing folder or a path part
    // that is not a folder is reported as ERROR_DIRECTORY.
    if (errno != EEXIST) return FailName(errno == ENOENT || errno == ENOTDIR ? ERROR_DIRECTORY
                                                                           : posix::ErrorFromErrno(errno));
  }
  // Every number in the range was already taken.
  return FailName(ERROR_FILE_EXISTS);
}

BOOL CreateDirectoryA(const char* path, void* security) {
  // Security attributes are not supported, so a non-null pointer is rejected.
  if (path == nullptr || security != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (*path == '\0') {  // as Windows answers an empty path
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (const auto error = faults::Failure("CreateDirectoryA", ERROR_ACCESS_DENIED)) {
    SetLastError(*error);
    return 0;
  }
  const std::string fileSystemPath = posix::PosixPathOfAnsi(path);
  if (::mkdir(fileSystemPath.c_str(), 0777) == 0) return 1;
  SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS
               : errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : posix::ErrorFromErrno(errno));
  return 0;
}

int _access(const char* path, int mode) {
  // Only modes 0, 2, 4 and 6 are accepted. Mode 0 tests that the file exists, and mode 6 asks for
  // both W_OK and R_OK.
  if (path == nullptr || (mode & ~6) != 0) {
    errno = EINVAL;
    return -1;
  }
  const int posixMode = mode == 0 ? F_OK : ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0);
  const std::string fileSystemPath = posix::PosixPathOfAnsi(path);
  // A path that converts to nothing is reported as not existing, without asking the file system.
  if (fileSystemPath.empty()) {
    errno = ENOENT;
    return -1;
  }
  return ::access(fileSystemPath.c_str(), posixMode) == 0 ? 0 : -1;
}

}  // namespace win
