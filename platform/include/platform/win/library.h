// Libraries loaded on request (LoadLibraryA), their exported functions, and freeing them again.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// Loads the library at path (an ANSI text, found as files.h says) and returns its module handle, the same handle
// GetModuleHandleA gives for it. Each successful call counts once; the library stays loaded until
// FreeLibrary was called as often. Symbols of the library are kept to itself (they do not resolve other
// modules' references). Returns null with the last error set: ERROR_MOD_NOT_FOUND when the file is missing
// or is not a loadable library (or one it needs is missing), ERROR_BAD_EXE_FORMAT when the file is not a
// library of this machine or is cut short or damaged (checked before the system loader maps any of it),
// ERROR_INVALID_PARAMETER for a null or empty path.
HMODULE LoadLibraryA(const char* path);

// Frees one load of a library loaded with LoadLibraryA. FALSE with ERROR_INVALID_HANDLE for a handle that
// LoadLibraryA did not give (or that was freed as often as it was loaded).
BOOL FreeLibrary(HMODULE module);

// The address of an exported function or variable of a module loaded with LoadLibraryA, or null with
// ERROR_PROC_NOT_FOUND (ERROR_INVALID_HANDLE for an unknown module).
void* GetProcAddress(HMODULE module, const char* name);

// The loader's text for the last failed LoadLibraryA of this thread (empty when there was none); the
// platform gives no such text, so this is for messages of the host stand-in only.
const char* LastLoadLibraryErrorText();

}  // namespace win
