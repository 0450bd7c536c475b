// Fault switches of the win port for tests: make a call fail as if the system had refused it.
//
// Each call below passes one choke point that asks whether it is to fail. A fault fails the n-th call counted
// from when it is set (1: the next one), once or, when persistent, that call and every later one. The state is
// process-wide; ClearFaults removes every switch.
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
  kCount             // not a call: the number of switches
};

void FailCall(Call call, int nth, bool persistent = false);
void ClearFaults();

// GetTickCount gives `ticks` until ClearFaults or ReleaseTickCount.
void FixTickCount(DWORD ticks);
void ReleaseTickCount();

}  // namespace win::faults
