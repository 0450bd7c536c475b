// The library's group of the fault switchboard (fault_points.h).
#include "fault_points.h"

#include "platform/fault_switchboard.h"

namespace qbase {

std::optional<std::string> FaultReason(const char* function) {
  // Built on the first call; the listed names are the only switches.
  static faults::Group group("qbase", {"ddq_opendatabase", "qbopendatabase", "ddq_classsymboltoID", "qbdeleterec",
                                       "qbcreaterec", "qbinsertatt", "qbfindrec", "qbsaverec", "qbclosedatabase"},
                             "Qbase640");
  std::string value;
  if (!group.Hits(function, {}, &value)) return std::nullopt;
  // A switch set without a value yields the default reason.
  return value.empty() ? "failed on request" : value;
}

}  // namespace qbase
