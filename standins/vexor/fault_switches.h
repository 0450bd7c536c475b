// The stand-in's switches in the fault switchboard: the group "vexor" (docs/vexor.md lists its calls,
// qualifiers and values) and what a switch's value makes a server method answer.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/fault_switchboard.h"

namespace vexor {

// The group, made on first use (it then reads BRONDEL_FAULTS).
faults::Group& Switches();

// What a firing switch makes a server method do.
struct MethodFault {
  com::HRESULT hr = com::S_OK;  // negative: the call fails with it
  int result = 0;               // otherwise the call answers it (getVersion: the version) and outText
  std::string errorText;  // for getLastError, when result is nonzero
  std::string outText;    // getPartAtt's value, createPart's new id, an answer, getLastError's text
};

// Reads a switch's value for the call; false with *error saying what the call takes.
bool ReadFaultValue(std::string_view call, const std::string& value, MethodFault* fault, std::string* error);

// Checks one switch of the group: a qualifier the call can be made with, a value it takes. False with *error.
bool CheckSwitch(const faults::Switch& item, std::string* error);

// The qualifier of an attribute method: its path, in lower case (paths match without regard to case).
std::string PathQualifier(const std::string& path);

}  // namespace vexor
