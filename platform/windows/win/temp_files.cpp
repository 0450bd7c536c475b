// Temporary files and folders on Win32, with the port's fault switches; _access is the C runtime's.
#include "platform/win/temp_files.h"

#include <io.h>

#include <cerrno>

#include "../../posix/win/fault_points.h"
#include "win32.h"

namespace win {

UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* buffer) {
  if (faults::ShouldFail(faults::Call::GetTempFileNameA)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return ::GetTempFileNameA(path, prefix, unique, buffer);
}

BOOL CreateDirectoryA(const char* path, void* security) {
  if (faults::ShouldFail(faults::Call::CreateDirectoryA)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::CreateDirectoryA(path, static_cast<::LPSECURITY_ATTRIBUTES>(security));
}

int _access(const char* path, int mode) { return ::_access(path, mode); }

}  // namespace win
