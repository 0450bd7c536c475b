// The entry point every probe application shares: one command, in a group of its own, known while the
// module is loaded. A probe module defines acrxEntryPoint by forwarding to ProbeCommandEntryPoint.
#pragma once

#include "platform/acad/app.h"
#include "platform/acad/registry.h"

namespace test_common {

inline acad::AcRx::AppRetCode ProbeCommandEntryPoint(acad::AcRx::AppMsgCode message, void* packet,
                                                     const wchar_t* group, const wchar_t* command,
                                                     acad::AcRxFunctionPtr function) {
  auto* stack = acad::AcEdCommandStack::cast(acad::acrxSysRegistry()->at(acad::ACRX_COMMAND_DOCK));
  if (message == acad::AcRx::kInitAppMsg) {
    if (stack != nullptr) stack->addCommand(group, command, command, acad::ACRX_CMD::MODAL, function);
    acad::acrxUnlockApplication(packet);
  } else if (message == acad::AcRx::kUnloadAppMsg) {
    if (stack != nullptr) stack->removeGroup(group);
  }
  return acad::AcRx::kRetOK;
}

}  // namespace test_common
