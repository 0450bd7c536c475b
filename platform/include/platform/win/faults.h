// The win port's fault switches: group "win" of the fault switchboard (platform/fault_switchboard.h), for tests.
//
// A switch `win.Call` makes that call fail as if the system had refused it, on both sides of the port. Its
// value, when it gives one, is the error the call reports (GetLastError; decimal or 0x hex); without one the
// call reports the error named below. For example BRONDEL_FAULTS=win.CreateProcessA:2,win.GlobalLock=0x6.
//
//   GlobalAlloc              null, ERROR_NOT_ENOUGH_MEMORY (out of memory)
//   GlobalLock               null, ERROR_INVALID_HANDLE
//   OpenClipboard            false, ERROR_ACCESS_DENIED (another process has it open)
//   EmptyClipboard           false, ERROR_ACCESS_DENIED
//   SetClipboardData         null, ERROR_INVALID_PARAMETER
//   RegisterClipboardFormat  0, ERROR_INVALID_PARAMETER
//   GetTempFileNameA         0, ERROR_ACCESS_DENIED (the temporary folder cannot be written)
//   CreateDirectoryA         false, ERROR_ACCESS_DENIED (the folder cannot be made)
//   CreateProcessA           false, ERROR_FILE_NOT_FOUND (the program file is missing)
//   DialogBoxParamA          -1, ERROR_NOT_ENOUGH_MEMORY (the dialog cannot be created)
//   CreateDialogParamA       null, ERROR_NOT_ENOUGH_MEMORY
//   MessageBoxA              0, ERROR_NOT_ENOUGH_MEMORY (the box cannot be made)
//
// One more switch is no failure: `win.GetTickCount=N` makes that call answer N instead of the clock (decimal
// or 0x hex; "" is 0), so that a test can pin what a tick count decides, wrap-around included. `:1+` pins
// every call from the next one on.
#pragma once

namespace win::faults {

inline constexpr const char* kGroup = "win";
inline constexpr const char* kCalls[] = {
    "GlobalAlloc",      "GlobalLock",       "OpenClipboard",  "EmptyClipboard",  "SetClipboardData",
    "RegisterClipboardFormat", "GetTempFileNameA", "CreateDirectoryA", "CreateProcessA", "DialogBoxParamA",
    "CreateDialogParamA", "MessageBoxA",    "GetTickCount",
};

}  // namespace win::faults
