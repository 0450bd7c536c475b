/*
 * Arms simulated failures of selected calls, either from an environment variable read on first use
 * or through FailCall, and answers ShouldFail from the choke point each faultable call passes.
 * Each Call value indexes one Switch in a single array, and all three entry points touch it only
 * under one mutex. ShouldFail counts calls down until the armed one fails, and ClearFaults disarms
 * every switch.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <string>

#include "fault_points.h"

namespace win::faults {
namespace {

struct Switch {
  int remaining = 0;  // calls until the failing one; 0: no fault set
  bool persistent = false;
  bool tripped = false;
};

constexpr std::size_t kCalls = static_cast<std::size_t>(Call::kCount);

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// Indexed by Call value, as the switches are, so a name selects the switch at its own position.
constexpr const char* kCallNames[kCalls] = {
    "GlobalAlloc",      "GlobalLock",       "OpenClipboard",  "EmptyClipboard",  "SetClipboardData",
    "RegisterClipboardFormat", "GetTempFileNameA", "CreateDirectoryA", "CreateProcessA", "DialogBoxParamA",
    "CreateDialogParamA", "MessageBoxA",
};

// "Call", "Call:n" or "Call:n+", separated by commas; what does not read so is skipped.
void ReadEnvironment(std::array<Switch, kCalls>& switches) {
  const char* text = std::getenv("BRONDEL_WIN_FAULTS");
  if (text == nullptr) return;
  const std::string all(text);
  std::size_t start = 0;
  // The <= lets the item after the last comma be read; an empty item matches no name and is
  // skipped.
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(',', start), all.size());
    std::string item = all.substr(start, end - start);
    start = end + 1;
    bool persistent = false;
    // The plus is stripped before the count is read, so both "Call+" and "Call:n+" arm a
    // persistent fault.
    if (!item.empty() && item.back() == '+') {
      persistent = true;
      item.pop_back();
    }
    int nth = 1;
    const std::size_t colon = item.find(':');
    if (colon != std::string::npos) {
      char* after = nullptr;
      const long value = std::strtol(item.c_str() + colon + 1, &after, 10);
      // A count with trailing text or outside 1 to 1000000 drops the whole item.
      if (*after != '\0' || value < 1 || value > 1000000) continue;
      nth = static_cast<int>(value);
      item.resize(colon);
    }
    for (std::size_t call = 0; call < kCalls; ++call)
      if (item == kCallNames[call]) switches[call] = Switch{nth, persistent, false};
  }
}

std::array<Switch, kCalls>& Switches() {
  static std::array<Switch, kCalls> switches = [] {
    std::array<Switch, kCalls> made{};
    ReadEnvironment(made);
    return made;
  }();
  return switches;
}

}  // namespace

void FailCall(Call call, int nth, bool persistent) {
  std::lock_guard<std::mutex> guard(Lock());
  Switch& s = Switches()[static_cast<std::size_t>(call)];
  // Zero or a negative nth leaves the call disarmed.
  s.remaining = nth > 0 ? nth : 0;
  s.persistent = persistent;
  s.tripped = false;
}

void ClearFaults() {
  {
    std::lock_guard<std::mutex> guard(Lock());
    Switches().fill(Switch{});
  }
  ReleaseTickCount();
}

bool ShouldFail(Call call) {
  std::lock_guard<std::mutex> guard(Lock());
  Switch& s = Switches()[static_cast<std::size_t>(call)];
  if (s.tripped) return s.persistent;
  if (s.remaining == 0) return false;
  // With nth 3, the first two calls take remaining from 3 to 1 and pass; the third reaches 0,
  // trips and fails, and later calls fail only when the fault is persistent.
  if (--s.remaining > 0) return false;
  s.tripped = true;
  return true;
}

}  // namespace win::faults
