// Geometry of custom parts that arrives in a binary variable.
//
// Writing "/Part/Geometry/Source[i]/<kind>/binvar" = n makes the host take the bytes of binary variable n into
// the part, as upper-case hexadecimal text in "Data" beside "binvar". The geometry then stays with the part
// after the variable is freed, and travels in the saved model.
#pragma once

#include <string>

#include "host_state.h"

namespace vexor {

// The attribute write of setPartAtt, with the step above for geometry source paths. A binvar write naming a
// variable that holds no data is refused with kGeometryNotInVariable and changes nothing.
int WriteAttributeTakingGeometry(HostState& state, const std::string& partId, const std::string& path,
                                 const std::string& value, std::string* error);

inline constexpr int kGeometryNotInVariable = 7;

}  // namespace vexor
