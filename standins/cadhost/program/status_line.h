// The status bar of the command line: the progress meter shown as lines on standard error.
#pragma once

#include <string>

namespace cadhost {

// Shows the meter's changes on standard error, a position at most ten times a second (the last one before
// the meter goes is always shown): "cadhost: status <label> <pos> of <max>" (without a known end:
// "<pos>"), and "cadhost: status restored" when it goes. With `escapeAtMeter` not empty, a meter set with
// that label (UTF-8) is the user pressing Escape at once (a script's way to stop long work).
void InstallStatusLine(const std::string& escapeAtMeter);

}  // namespace cadhost
