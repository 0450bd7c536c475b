// The choke point every faultable call of this library passes (see platform/win/faults.h).
#pragma once

#include "platform/win/faults.h"

namespace win::faults {

// True when this call is to fail now. Counts the call.
bool ShouldFail(Call call);

}  // namespace win::faults
