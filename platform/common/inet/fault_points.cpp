// The inet port's group of the fault switchboard (fault_points.h).
#include "fault_points.h"

#include <cstdio>
#include <string>

#include "platform/fault_switchboard.h"

namespace inet::faults {

// The static group is built on the first call: the environment is read then, and switches that Set
// left waiting for "inet" are armed. An empty value or "offline" reports no connection without a
// warning.
std::optional<bool> ConnectedStateSwitch() {
  static ::faults::Group group("inet", {"InternetGetConnectedState"}, "inet port");
  std::string value;
  if (!group.Hits("InternetGetConnectedState", {}, &value)) return std::nullopt;
  if (value == "connected") return true;
  if (!value.empty() && value != "offline")
    std::fprintf(stderr, "inet port: %s: inet.InternetGetConnectedState=%s: the value is \"connected\" or none; "
                 "the call reports no connection\n", ::faults::kVariable, value.c_str());
  return false;
}

}  // namespace inet::faults
