// Temporary files and folders on Win32, with the port's fault switches; _access is the C runtime's.
#include "platform/win/temp_files.h"

#include <io.h>

#include <cerrno>

#include "fault_points.h"
#include "win32.h"

namespace win {

UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* buffer) {
  if (const auto error = faults::Failure("GetTempFileNameA", ERROR_ACCESS_DENIED)) {
    ::SetLastError(*error);
    return 0;
  }
  return ::GetTempFileNameA(path, prefix, unique, buffer);
}

BOOL CreateDirectoryA(const char* path, void* security) {
  if (const auto error = faults::Failure("CreateDirectoryA", ERROR_ACCESS_DENIED)) {
    ::SetLastError(*error);
    return FALSE;
  }
  return ::CreateDirectoryA(path, static_cast<::LPSECURITY_ATTRIBUTES>(security));
}

int _access(const char* path, int mode) { return ::_access(path, mode); }

}  // namespace win
