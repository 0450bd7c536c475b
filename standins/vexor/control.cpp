#include <cstdio>
#include <cstdlib>

#include "fault_switches.h"
#include "host_state.h"
#ifdef _WIN32
#include "wine_class_view.h"
#endif

namespace vexor {
namespace {

const com::OLECHAR* const kDrawingProgId = OLESTR("VexoComSrv.Drawing");
const com::OLECHAR* const kVexorProgId = OLESTR("VexoComSrv.Vexor");
// Class ids of the two server objects.
constexpr com::CLSID kDrawingClsid{0x5A0B2C11, 0x7E3D, 0x4F21, {0x9C, 0x40, 0x1D, 0x22, 0x6B, 0x70, 0x01, 0x01}};
constexpr com::CLSID kVexorClsid{0x5A0B2C12, 0x7E3D, 0x4F21, {0x9C, 0x40, 0x1D, 0x22, 0x6B, 0x70, 0x01, 0x02}};

// The ProgID as an installer writes it, for the current user. Wine's COM reads only the machine's classes
// (Windows merges the user's in), so there the machine's key of the ProgID shows the user's.
void RegisterProgId(const com::OLECHAR* progId, const com::CLSID& clsid) {
  com::RegisterProgID(progId, clsid);
#ifdef _WIN32
  if (wine_classes::UnderWine()) {
    std::string error;
    const std::u16string name(progId);
    if (!wine_classes::LinkMachineClassesKeyToUser(std::wstring(name.begin(), name.end()), &error))
      std::fprintf(stderr, "Vexor: the ProgID stays hidden from Wine's COM: %s\n", error.c_str());
  }
#endif
}

void Revoke(com::DWORD& cookie) {
  if (cookie) com::RevokeActiveObject(cookie, nullptr);
  cookie = 0;
}

// Registers what the faults leave registered, and nothing else.
void ApplyRegistrations() {
  HostState& s = State();
  com::UnregisterProgID(kDrawingProgId);
  com::UnregisterProgID(kVexorProgId);
  Revoke(s.drawingCookie);
  Revoke(s.vexorCookie);
  s.registrationReferences = 0;
  faults::Group& switches = Switches();
  if (!s.running || switches.Hits("Register")) return;
  const int before = LiveObjectReferences();
  if (!switches.Hits("RegisterProgID", "VexoComSrv.Drawing")) RegisterProgId(kDrawingProgId, kDrawingClsid);
  if (!switches.Hits("RegisterProgID", "VexoComSrv.Vexor")) RegisterProgId(kVexorProgId, kVexorClsid);
  if (!switches.Hits("RegisterActiveObject", "VexoComSrv.Drawing"))
    com::RegisterActiveObject(s.drawingObject, kDrawingClsid, 0, &s.drawingCookie);
  if (!switches.Hits("RegisterActiveObject", "VexoComSrv.Vexor"))
    com::RegisterActiveObject(s.vexorObject, kVexorClsid, 0, &s.vexorCookie);
  s.registrationReferences = LiveObjectReferences() - before;
}

}  // namespace

HostState& State() {
  static HostState* state = new HostState;  // lives to process exit: modules may call in while unloading
  return *state;
}

void Start(Model model) {
  Stop();
  HostState& s = State();
  s.model = std::move(model);
  s.binVariables.clear();
  s.answers.clear();
  s.lastError.clear();
  s.drawingObject = NewDrawingObject();
  s.vexorObject = NewVexorObject();
  s.running = true;
  ApplyRegistrations();
}

void Stop() {
  HostState& s = State();
  if (!s.running) return;
  s.running = false;
  ApplyRegistrations();  // revokes everything
  s.drawingObject->Release();
  s.vexorObject->Release();
  s.drawingObject = s.vexorObject = nullptr;
}

bool IsRunning() { return State().running; }
Model& CurrentModel() { return State().model; }
void SetModel(Model model) { State().model = std::move(model); }
void SetModelHooks(ModelHooks hooks) { State().hooks = std::move(hooks); }

void SetAnswer(const std::string& method, const std::string& answer) { State().answers[method] = answer; }

bool ReadFaultSwitches(std::string* error) {
  faults::Group& switches = Switches();
  if (!switches.ReadEnvironment(error)) return false;
  // The list reads and names only calls the group has; each switch must also suit its call.
  std::vector<faults::Switch> items;
  const char* list = std::getenv(faults::kVariable);
  faults::ParseList(list != nullptr ? list : "", &items, nullptr);
  for (const faults::Switch& item : items) {
    if (item.group == switches.name() && !CheckSwitch(item, error)) {
      *error = faults::kVariable + std::string(": ") + *error;
      switches.Clear();
      return false;
    }
  }
  ApplyRegistrations();
  return true;
}

const std::vector<Call>& Calls() { return State().calls; }
void ClearCalls() { State().calls.clear(); }

bool GetBinVariable(int variable, std::vector<unsigned char>* data) {
  auto it = State().binVariables.find(variable);
  if (it == State().binVariables.end()) return false;
  *data = it->second;
  return true;
}

int ClientReferences() {
  const HostState& s = State();
  int own = 0;
  if (s.running) own = 2 + s.registrationReferences;
  return LiveObjectReferences() - own;
}

}  // namespace vexor
