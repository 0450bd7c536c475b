// Version resources on Win32: version.dll reads them from the file.
#include "platform/win/version.h"

#include "win32.h"

namespace win {

// The handle is read into a native DWORD and copied out only when the caller passed one, so a null
// handle is allowed.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  ::DWORD nativeHandle = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(fileName, &nativeHandle);
  if (handle != nullptr) *handle = nativeHandle;
  return size;
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD size, void* data) {
  return ::GetFileVersionInfoA(fileName, handle, size, data);
}

BOOL VerQueryValueA(const void* data, const char* subBlock, void** value, UINT* length) {
  return ::VerQueryValueA(data, subBlock, value, length);
}

}  // namespace win

// A caller casting the block VerQueryValueA returns for "\\" to win::VS_FIXEDFILEINFO relies on
// both types having the same size.
static_assert(sizeof(win::VS_FIXEDFILEINFO) == sizeof(::VS_FIXEDFILEINFO), "the fixed version block is the system's");
