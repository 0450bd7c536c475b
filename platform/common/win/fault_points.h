// The choke point every faultable call of the win port passes, on both sides (platform/win/faults.h).
#pragma once

#include <optional>
#include <string_view>

#include "platform/win/types.h"

namespace win::faults {

// Counts one call of `call` (a name of platform/win/faults.h). When it is to fail now: the error it reports,
// the switch's value or else `usualError`; otherwise nothing.
std::optional<DWORD> Failure(std::string_view call, DWORD usualError);

}  // namespace win::faults
