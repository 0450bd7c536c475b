// Running the Vexor stand-in and reading its fault switches. One application per process, used from the thread
// that runs the CAD host's commands (no locking).
//
// While running, the application is registered as "VexoComSrv.Drawing" and "VexoComSrv.Vexor" (ProgIDs
// and running objects of the COM port), and its server objects answer every method from the current model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/types.h"
#include "vexor/model.h"

namespace vexor {

// Starts the application with the model (stopping a running one first).
void Start(Model model);
// Revokes the registrations. Interface pointers that clients still hold stay valid but every call then
// fails with RPC_E_DISCONNECTED.
void Stop();
bool IsRunning();

// The live model. Changes made through it are what the server answers from next.
Model& CurrentModel();
void SetModel(Model model);

// What the drawing needs to follow the model: a new part id (default: Model::NextPartId), and notices of
// parts added, erased and changed by server methods. Unset members are skipped.
struct ModelHooks {
  std::function<std::string()> newPartId;
  std::function<void(const Part&)> partAdded;
  std::function<void(const std::string& partId)> partErased;
  std::function<void(const Part&)> partChanged;
};
void SetModelHooks(ModelHooks hooks);

// The answer text of selectPart or manageCalculationDatabase (default "", and again at every Start).
void SetAnswer(const std::string& method, const std::string& answer);

// Fault switches are the group "vexor" of the fault switchboard (platform/fault_switchboard.h; docs/vexor.md
// lists its calls): in-process tests set them with faults::Set and faults::ClearAll. The registrations'
// switches (Register, RegisterProgID, RegisterActiveObject) act when the application registers: at Start.
// On Windows the library is a module of its own with its own switches: faults::Set in another module does not
// reach them, the library takes them from BRONDEL_FAULTS (when the group is made and here).
//
// Reads the group's switches from BRONDEL_FAULTS again and, when running, registers anew. False with *error
// naming the bad item (no switch of the group set then), for a list that does not read or a switch the
// group cannot take (an unknown call, a qualifier or a value the call does not take).
bool ReadFaultSwitches(std::string* error);

// Every server method call since the last ClearCalls, in order; texts as UTF-8, cut at the first zero
// character, and each BSTR argument's full length (SysStringLen) beside it.
struct Call {
  std::string method;
  std::vector<std::string> arguments;
  std::vector<unsigned> bstrLengths;
};
const std::vector<Call>& Calls();
void ClearCalls();

// A binary variable's bytes; false when the variable does not exist.
bool GetBinVariable(int variable, std::vector<unsigned char>* data);

// References to the server objects held outside the application's own registrations (clients that did
// not release). 0 when every client balanced its AddRefs.
int ClientReferences();

}  // namespace vexor
