// Files and folders on Win32: the system's calls. The port's rules (read-only files, share mode 0, failures
// of written data reported at the latest by CloseHandle) are the system's own here.
#include "platform/win/files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ansi_names.h"
#include "wide_text.h"
#include "win32.h"

namespace win {
namespace {

// Names are listed wide and written with '?' for what the ANSI code page lacks, never with a look-alike that
// could name another file.
void CopyFindData(const ::WIN32_FIND_DATAW& native, WIN32_FIND_DATAA* data) {
  // Attributes and both size halves are copied as the system gives them; only the name is
  // converted.
  data->dwFileAttributes = native.dwFileAttributes;
  data->nFileSizeHigh = native.nFileSizeHigh;
  data->nFileSizeLow = native.nFileSizeLow;
  const std::string name = detail::ListedAnsiName(native.cFileName);
  // Zeroing the whole array first and copying at most one byte less than its size keeps the name
  // terminated: a name of N or more bytes in an array of N keeps its first N-1 bytes.
  std::memset(data->cFileName, 0, sizeof data->cFileName);
  std::memcpy(data->cFileName, name.c_str(), std::min(name.size(), sizeof data->cFileName - 1));
}

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile) {
  return ::CreateFileA(path, access, share, static_cast<::LPSECURITY_ATTRIBUTES>(security), disposition, attributes,
                       templateFile);
}

// The count goes through a local so `written` may be null, and it is handed back even when the
// call fails, telling how much was written before the failure.
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped) {
  ::DWORD count = 0;
  const BOOL ok = ::WriteFile(file, data, size, &count, static_cast<::LPOVERLAPPED>(overlapped));
  if (written != nullptr) *written = count;
  return ok;
}

// As in WriteFile: `read` may be null, and the count is handed back whatever the call returns.
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, void* overlapped) {
  ::DWORD count = 0;
  const BOOL ok = ::ReadFile(file, buffer, size, &count, static_cast<::LPOVERLAPPED>(overlapped));
  if (read != nullptr) *read = count;
  return ok;
}

// The high half is always fetched into a local so `high` may be null; the low half is returned as
// the system gives it.
DWORD GetFileSize(HANDLE file, DWORD* high) {
  ::DWORD nativeHigh = 0;
  const DWORD low = ::GetFileSize(file, &nativeHigh);
  if (high != nullptr) *high = nativeHigh;
  return low;
}

BOOL FlushFileBuffers(HANDLE file) { return ::FlushFileBuffers(file); }

BOOL CloseHandle(HANDLE handle) { return ::CloseHandle(handle); }

DWORD GetFileAttributesA(const char* path) { return ::GetFileAttributesA(path); }

BOOL SetFileAttributesA(const char* path, DWORD attributes) { return ::SetFileAttributesA(path, attributes); }

BOOL DeleteFileA(const char* path) { return ::DeleteFileA(path); }

BOOL RemoveDirectoryA(const char* path) { return ::RemoveDirectoryA(path); }

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  // A null pattern is refused before it reaches the wide conversion.
  if (pattern == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  ::WIN32_FIND_DATAW native{};
  // The pattern is converted to UTF-16 and searched with the wide call, so listed names come back
  // wide and go through CopyFindData's '?' rule.
  const HANDLE find = ::FindFirstFileW(detail::WideFromAnsi(pattern).c_str(), &native);
  // A null `data` still gets the search handle, which the caller must close with FindClose.
  if (find != INVALID_HANDLE_VALUE && data != nullptr) CopyFindData(native, data);
  return find;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  ::WIN32_FIND_DATAW native{};
  const BOOL ok = ::FindNextFileW(find, &native);
  // Each further name goes through the same conversion as the first.
  if (ok && data != nullptr) CopyFindData(native, data);
  return ok;
}

BOOL FindClose(HANDLE find) { return ::FindClose(find); }

}  // namespace win
