// Where the library's calls ask their fault switches: group "qbase" of the fault switchboard
// (platform/fault_switchboard.h), one switch per function of the C API that can fail on request, named as the
// function (docs/qbase.md lists them). A failing call behaves as a real failure.
#pragma once

#include <optional>
#include <string>

namespace qbase {

// Counts one call of `function`. When it is to fail now: the reason qblasterror gives, the switch's value or
// else "failed on request"; otherwise nothing.
std::optional<std::string> FaultReason(const char* function);

}  // namespace qbase
