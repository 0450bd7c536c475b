// The usage-reporter stand-in: a COM class (usage_com::CLSID_UsageReporter) whose objects answer
// usage_com::IUsageReporter and record every call. One registry of calls per process.
//
// Not installed by default: CoCreateInstance of the class fails until Register has been called (the cadhost
// module usage_standin.arx does that when loaded).
#pragma once

#include <string>
#include <vector>

#include "platform/com/types.h"

namespace usage {

// Registers the class factory (in-process server). Registering again does nothing.
void Register();
// Revokes it; objects already made keep working.
void Unregister();
bool IsRegistered();

// One call of an object's method: its name, the int argument of StartSession, and for ReportInstallation the
// eight record slots as UTF-8 texts (slotIsNull tells a null slot from an empty text).
struct Call {
  std::string method;
  int argument = 0;
  std::vector<std::string> record;
  std::vector<bool> slotIsNull;
};
std::vector<Call> Calls();
void ClearCalls();
// A call as one line: StartSession(0), ReportInstallation("a", ..., null), EndSession().
std::string Describe(const Call& call);
// Also appends each call's line to this file from now on (empty path: stop).
void SetCallLogFile(const std::string& path);

// Fault switches: group "usage" of the fault switchboard (platform/fault_switchboard.h). A switch makes a
// method answer its value, a failure HRESULT (decimal or 0x hex; none: E_FAIL); the call is still recorded.
// Calls: the interface's five methods ("StartSession", "ReservedMethod2", "ReportInstallation",
// "ReservedMethod4", "EndSession"), "Run" (OleRun of a new object fails) and "QueryInterface" (the object
// refuses IUsageReporter). In-process tests use faults::Set; the module and the COM server take the switches
// from BRONDEL_FAULTS with SetFaultSwitches.
//
// Replaces the switches with the items of group "usage" in `list` (the text of BRONDEL_FAULTS). False with
// *error, which starts with "BRONDEL_FAULTS: ", and no switch set, for a list that does not read, a call the
// reporter does not have or a value that is no failure HRESULT.
bool SetFaultSwitches(const std::string& list, std::string* error);

// Objects alive now (made and not yet released to zero): a client must release what it got.
int LiveObjects();

}  // namespace usage
