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

// Makes a method answer `result` (a failure HRESULT) from now on; the call is still recorded. Names: the
// interface's five methods ("StartSession", "ReservedMethod2", "ReportInstallation", "ReservedMethod4",
// "EndSession"), "Run" (OleRun of a new object fails) and "QueryInterface" (the object refuses
// IUsageReporter). False for an unknown name.
bool FailMethod(const std::string& method, com::HRESULT result);
void ClearFaults();
// Reads a list "Name[=0xHRESULT],Name..." (default E_FAIL) and applies it; false with `error` for a bad entry.
bool ApplyFaultSpec(const std::string& spec, std::string* error);

// Objects alive now (made and not yet released to zero): a client must release what it got.
int LiveObjects();

}  // namespace usage
