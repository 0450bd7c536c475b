// Version information stored in module files.
//
// Every module and program of ours carries its product version (four 16-bit parts a.b.c.d) from the build;
// these calls read it back from the file on disk, as the platform reads a version resource.
#pragma once

#include "platform/win/types.h"

namespace win {

// The fixed part of version information. File and product versions are the same here: the build gives one.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;         // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;      // 0x00010000
  DWORD dwFileVersionMS;     // a << 16 | b
  DWORD dwFileVersionLS;     // c << 16 | d
  DWORD dwProductVersionMS;  // a << 16 | b
  DWORD dwProductVersionLS;  // c << 16 | d
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// Size of the version information of a file, for GetFileVersionInfoA. *handle, when given, is set to 0.
// Returns 0 with ERROR_FILE_NOT_FOUND (no such file), ERROR_BAD_FORMAT (not a module) or
// ERROR_RESOURCE_TYPE_NOT_FOUND (a module without a version block). Windows answers a file without a resource
// section, a module or not, with ERROR_RESOURCE_DATA_NOT_FOUND instead.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);

// Copies the version information of a file into data (size bytes, at least what GetFileVersionInfoSizeA said).
// Returns nonzero on success; 0 with the errors above, or ERROR_INSUFFICIENT_BUFFER.
BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD size, void* data);

// Looks a value up in version information copied by GetFileVersionInfoA. Only "\" (the VS_FIXEDFILEINFO) is
// kept here; *value then points into data and *length is its size. Returns 0 for any other path.
BOOL VerQueryValueA(const void* data, const char* subBlock, void** value, UINT* length);

}  // namespace win
