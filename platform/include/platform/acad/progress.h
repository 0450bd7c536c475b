// Long work on the command thread: the status bar's progress meter and the user's break (Escape).
#pragma once

namespace acad {

// Shows `label` with a meter from minPos to maxPos in the status bar. Returns 0, or -1 for a null label or
// maxPos below minPos. A maxPos equal to minPos is a meter without a known end (positions are shown as they
// are). A later call replaces the meter.
int acedSetStatusBarProgressMeter(const wchar_t* label, int minPos, int maxPos);

// Moves the meter to pos (kept within its range). Returns 0, or -1 when no meter is shown.
int acedSetStatusBarProgressMeterPos(int pos);

// Takes the meter away and shows the status bar as it was.
void acedRestoreStatusBar();

// Nonzero when the user has pressed Escape since the last call (the call clears it). The host takes its
// pending messages first, so a long command that calls it often keeps the host answering.
int acedUsrBrk();

}  // namespace acad
