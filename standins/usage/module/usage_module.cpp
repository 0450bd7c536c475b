// The usage reporter inside cadhost: loaded with `cadhost --load usage_standin.arx`, it registers the class
// (installs the reporter) and revokes it when unloaded.
//
// Environment:
//   BRONDEL_FAULTS=LIST failing methods, group "usage" (usage/control.h): "usage.StartSession,usage.EndSession=0x80004005";
//                       a list the reporter cannot take refuses the load
//   USAGE_CALL_LOG=FILE every call is appended to FILE as one line
// Command USAGECALLS prints the calls recorded so far, one line each.
#include <cstdlib>
#include <string>

#include "platform/acad/app.h"
#include "platform/acad/print.h"
#include "platform/acad/registry.h"
#include "usage/control.h"

namespace {

const wchar_t* const kCommandGroup = L"USAGE_STANDIN";

void Say(const std::string& text) {
  acad::acutPrintf(L"\nUsage reporter: %ls\n", std::wstring(text.begin(), text.end()).c_str());
}

void PrintCalls() {
  const std::vector<usage::Call> calls = usage::Calls();
  if (calls.empty()) Say("no calls");
  for (const usage::Call& call : calls) Say(usage::Describe(call));
}

acad::AcEdCommandStack* CommandStack() {
  return acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
}

bool Start() {
  const char* faults = std::getenv("BRONDEL_FAULTS");
  std::string error;
  if (!usage::SetFaultSwitches(faults != nullptr ? faults : "", &error)) {
    Say(error);
    return false;
  }
  if (const char* log = std::getenv("USAGE_CALL_LOG")) usage::SetCallLogFile(log);
  usage::Register();
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) acad::AcRx::AppRetCode acrxEntryPoint(acad::AcRx::AppMsgCode message,
                                                                                        void* packet) {
  if (message == acad::AcRx::kInitAppMsg) {
    if (!Start()) return acad::AcRx::kRetError;
    if (acad::AcEdCommandStack* stack = CommandStack())
      stack->addCommand(kCommandGroup, L"USAGECALLS", L"USAGECALLS", acad::ACRX_CMD::MODAL, &PrintCalls);
    acad::acrxUnlockApplication(packet);
  } else if (message == acad::AcRx::kUnloadAppMsg) {
    if (acad::AcEdCommandStack* stack = CommandStack()) stack->removeGroup(kCommandGroup);
    usage::Unregister();
    usage::SetCallLogFile("");
  }
  return acad::AcRx::kRetOK;
}
