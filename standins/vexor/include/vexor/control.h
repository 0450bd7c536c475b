// Running the Vexor stand-in and switching its faults. One application per process, used from the thread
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

// Failures of the binding and of the host's state. Applied at once when running, and at every Start.
struct Faults {
  bool notRunning = false;           // nothing registered: the server cannot be reached
  bool drawingNotInstalled = false;  // no ProgID "VexoComSrv.Drawing"
  bool drawingNotRunning = false;    // ProgID, but no running drawing object
  bool noDrawingInterface = false;   // the drawing object refuses IDrawing
  bool vexorNotInstalled = false;
  bool vexorNotRunning = false;
  bool noVexor200805 = false;
  bool noVexor201011 = false;
  bool noCalculation = false;  // IVexorCalculation absent (older host)
  int version = -1;            // getVersion answers this instead of the model's version when >= 0
  bool noProject = false;      // /dwg/epjfilename reads as "" (no project open)
};
void SetFaults(const Faults& faults);
const Faults& CurrentFaults();

// The server method named (as in the interface: "getPartAtt", "manageProductData", ...) fails: with a
// negative HRESULT, or with a nonzero result, an error text for getLastError and an out-text (getPartAtt's
// value, createPart's new id, an answer). Later settings of the same method replace earlier ones.
void FailMethod(const std::string& method, com::HRESULT hr);
void FailMethodWithResult(const std::string& method, int result, const std::string& errorText,
                          const std::string& outText = {});
// The answer text of selectPart or manageCalculationDatabase (default "").
void SetAnswer(const std::string& method, const std::string& answer);
// Clears Faults, method failures and answers.
void ClearFaults();

// Applies a fault list as the environment variable VEXOR_FAULTS gives it: comma-separated items
//   not-running | drawing-not-installed | drawing-not-running | no-drawing-interface | vexor-not-installed |
//   no-vexor200805 | no-vexor201011 | no-calculation | no-project | version=N |
//   fail:METHOD=HRESULT (hexadecimal 0x8... or decimal) | result:METHOD=N:error text |
//   long:METHOD=BYTES (result -1, error text and out-text BYTES long) | answer:METHOD=BYTES (result 0, an
//   out-text of BYTES digits 9); METHOD@N fails only the Nth call
// False with *error naming the bad item (nothing applied).
bool ApplyFaultSpec(const std::string& spec, std::string* error);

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
