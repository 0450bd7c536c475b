#include <array>
#include <mutex>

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

std::array<Switch, kCalls>& Switches() {
  static std::array<Switch, kCalls> switches;
  return switches;
}

}  // namespace

void FailCall(Call call, int nth, bool persistent) {
  std::lock_guard<std::mutex> guard(Lock());
  Switch& s = Switches()[static_cast<std::size_t>(call)];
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
  if (--s.remaining > 0) return false;
  s.tripped = true;
  return true;
}

}  // namespace win::faults
