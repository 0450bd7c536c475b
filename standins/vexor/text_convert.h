// UTF-16 (BSTR) to UTF-8 (the model) and back, for the server objects.
#pragma once

#include <string>

#include "platform/com/bstr.h"

namespace vexor {

// The text of a BSTR up to its first zero character (clients may count a terminating zero in the length).
// Unpaired surrogates become U+FFFD.
std::string FromBstr(com::BSTR text);
// A new BSTR; an ill-formed UTF-8 sequence becomes one U+FFFD for its longest well-formed start.
com::BSTR ToBstr(const std::string& text);

}  // namespace vexor
