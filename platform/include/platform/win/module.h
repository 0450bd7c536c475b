// The modules (executable and shared objects) loaded into this process.
#pragma once

#include "platform/win/types.h"

namespace win {

// The handle of a loaded module, found by name among the modules of the process. A name with a path
// separator is compared with each module's full path, a name without one with each module's file name; both
// without regard to letter case; the name is an ANSI (Windows-1252) text. Null name: the process's executable. The handle is the module's base address
// and stays valid while the module is loaded. Returns null with ERROR_MOD_NOT_FOUND when no module matches.
HMODULE GetModuleHandleA(const char* moduleName);

// Writes the full path of a loaded module (null: the process's executable) into buffer, truncated to size - 1
// bytes and always terminated when size > 0. Returns the length written without terminator; when the path was
// truncated returns size and sets ERROR_INSUFFICIENT_BUFFER. Returns 0 with ERROR_MOD_NOT_FOUND for a handle
// that is not a loaded module's, ERROR_INVALID_PARAMETER for a null buffer, or ERROR_NO_UNICODE_TRANSLATION
// when the path holds a character the ANSI code page (Windows-1252), in which it is written, cannot hold.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, moduleName is an address and *module becomes the handle of the
// loaded module that holds it (null with ERROR_MOD_NOT_FOUND when none does); otherwise as GetModuleHandleA.
// Reference counts are not kept here: GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT is accepted and changes
// nothing. Nonzero on success.
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;
BOOL GetModuleHandleExA(DWORD flags, const char* moduleName, HMODULE* module);

}  // namespace win
