// Fault switches of the win port for tests: make a call fail as if the system had refused it.
//
// Each call below passes one choke point that asks whether it is to fail. A fault fails the n-th call counted
// from when it is set (1: the next one), once or, when persistent, that call and every later one. The state is
// process-wide; ClearFaults removes every switch.
//
// Programs take the same switches from the environment variable BRONDEL_WIN_FAULTS, read at the first
// faultable call: items `Call` (the first call), `Call:n` (the n-th) or `Call:n+` (the n-th and every later
// one), separated by commas, Call as named below (`CreateProcessA`, `DialogBoxParamA`, ...). An item that does
// not read so is skipped.
#pragma once

#include "platform/win/types.h"

namespace win::faults {

enum class Call {
  GlobalAlloc,      // fails as out of memory
  GlobalLock,       // fails as an invalid handle
  OpenClipboard,    // fails as if another process had it open
  EmptyClipboard,   // fails as if the clipboard could not be emptied
  SetClipboardData,
  RegisterClipboardFormat,
  GetTempFileNameA,  // fails as if the temporary folder could not be written
  CreateDirectoryA,  // fails as if the folder could not be made
  CreateProcessA,    // fails as if the program file were missing
  DialogBoxParamA,   // fails (-1) as if the dialog could not be created
  CreateDialogParamA,  // fails (null) as if the dialog could not be created
  MessageBoxA,         // fails (0) as if the box could not be made
  kCount             // not a call: the number of switches
};

void FailCall(Call call, int nth, bool persistent = false);
void ClearFaults();

// GetTickCount gives `ticks` until ClearFaults or ReleaseTickCount.
void FixTickCount(DWORD ticks);
void ReleaseTickCount();

}  // namespace win::faults
