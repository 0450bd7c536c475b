// Fault switches of the library (qbase/faults.h): per function, a countdown to the call that fails.
#include "qbase/faults.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "fault_points.h"

namespace qbase {
namespace {

struct Switch {
  int remaining = 0;  // calls until the failing one; 0: off
  bool persistent = false;
  bool tripped = false;
};

struct Switches {
  std::mutex mutex;
  std::map<std::string, Switch> byFunction;
};

constexpr const char* kSwitchable[] = {"ddq_opendatabase", "qbopendatabase", "ddq_classsymboltoID",
                                       "qbdeleterec",      "qbcreaterec",    "qbinsertatt",
                                       "qbfindrec",        "qbsaverec",      "qbclosedatabase"};

bool HasSwitch(const char* function) {
  if (function == nullptr) return false;
  for (const char* name : kSwitchable)
    if (std::strcmp(function, name) == 0) return true;
  return false;
}

void Set(Switches& switches, const std::string& function, int nth, bool persistent) {
  switches.byFunction[function] = Switch{nth, persistent, false};
}

// "name", "name:n" or "name:n+", separated by commas; what does not read so is skipped.
void ReadEnvironment(Switches& switches) {
  const char* text = std::getenv("QBASE640_FAIL");
  if (text == nullptr) return;
  std::string all(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(',', start), all.size());
    std::string item = all.substr(start, end - start);
    bool persistent = false;
    if (!item.empty() && item.back() == '+') {
      persistent = true;
      item.pop_back();
    }
    int nth = 1;
    const std::size_t colon = item.find(':');
    if (colon != std::string::npos) {
      nth = std::atoi(item.c_str() + colon + 1);
      item.resize(colon);
    }
    if (HasSwitch(item.c_str()) && nth >= 1) Set(switches, item, nth, persistent);
    start = end + 1;
  }
}

Switches& All() {
  static Switches* switches = [] {
    auto* made = new Switches;
    ReadEnvironment(*made);
    return made;
  }();
  return *switches;
}

}  // namespace

bool FaultHits(const char* function) {
  Switches& switches = All();
  std::lock_guard<std::mutex> guard(switches.mutex);
  auto found = switches.byFunction.find(function);
  if (found == switches.byFunction.end()) return false;
  Switch& entry = found->second;
  if (entry.tripped) return entry.persistent;
  if (entry.remaining <= 0) return false;
  if (--entry.remaining > 0) return false;
  entry.tripped = true;
  return true;
}

}  // namespace qbase

extern "C" {

int qbfault_fail(const char* function, int nth, int persistent) {
  if (!qbase::HasSwitch(function) || nth < 1) return -1;
  qbase::Switches& switches = qbase::All();
  std::lock_guard<std::mutex> guard(switches.mutex);
  qbase::Set(switches, function, nth, persistent != 0);
  return 0;
}

void qbfault_clear(void) {
  qbase::Switches& switches = qbase::All();
  std::lock_guard<std::mutex> guard(switches.mutex);
  switches.byFunction.clear();
}

}  // extern "C"
