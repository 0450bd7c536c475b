// The state of the one Vexor application of the process, shared by the control API and the server objects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/com.h"
#include "vexor/control.h"

namespace vexor {

struct HostState {
  bool running = false;
  Model model;
  ModelHooks hooks;
  std::map<std::string, std::string> answers;
  std::vector<Call> calls;
  std::map<int, std::vector<unsigned char>> binVariables;
  std::string lastError;
  // The server objects while running, and their registrations.
  com::IUnknown* drawingObject = nullptr;
  com::IUnknown* vexorObject = nullptr;
  com::DWORD drawingCookie = 0;
  com::DWORD vexorCookie = 0;
  // References the registrations hold on the objects: one each in the process's registry on POSIX; on
  // Windows the running-object table keeps what its marshalling takes, which Windows does not document.
  int registrationReferences = 0;
};

HostState& State();

// The running server objects (new, one reference each, owned by the caller).
com::IUnknown* NewDrawingObject();
com::IUnknown* NewVexorObject();
// Sum of the references all live server objects hold.
int LiveObjectReferences();

}  // namespace vexor
