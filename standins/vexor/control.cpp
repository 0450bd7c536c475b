#include <cstdio>
#include <cstdlib>
#include <sstream>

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
  if (!s.running || s.faults.notRunning) return;
  const int before = LiveObjectReferences();
  if (!s.faults.drawingNotInstalled) RegisterProgId(kDrawingProgId, kDrawingClsid);
  if (!s.faults.vexorNotInstalled) RegisterProgId(kVexorProgId, kVexorClsid);
  if (!s.faults.drawingNotRunning) com::RegisterActiveObject(s.drawingObject, kDrawingClsid, 0, &s.drawingCookie);
  if (!s.faults.vexorNotRunning) com::RegisterActiveObject(s.vexorObject, kVexorClsid, 0, &s.vexorCookie);
  s.registrationReferences = LiveObjectReferences() - before;
}

bool ParseHresult(const std::string& text, com::HRESULT* hr) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end) return false;
  *hr = static_cast<com::HRESULT>(static_cast<std::uint32_t>(value));
  return *hr < 0;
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

void SetFaults(const Faults& faults) {
  State().faults = faults;
  ApplyRegistrations();
}

const Faults& CurrentFaults() { return State().faults; }

void FailMethod(const std::string& method, com::HRESULT hr) {
  MethodFault fault;
  fault.hr = hr;
  State().methodFaults[method] = fault;
}

void FailMethodWithResult(const std::string& method, int result, const std::string& errorText,
                          const std::string& outText) {
  MethodFault fault;
  fault.result = result;
  fault.errorText = errorText;
  fault.outText = outText;
  State().methodFaults[method] = fault;
}

void SetAnswer(const std::string& method, const std::string& answer) { State().answers[method] = answer; }

void ClearFaults() {
  HostState& s = State();
  s.methodFaults.clear();
  s.answers.clear();
  SetFaults(Faults{});
}

// "METHOD" or "METHOD@N" (only the Nth call fails) into the fault's method name and count; false when bad.
bool ParseMethod(const std::string& text, std::string* method, MethodFault* fault) {
  const std::size_t at = text.find('@');
  *method = text.substr(0, at);
  if (method->empty()) return false;
  if (at == std::string::npos) return true;
  char* end = nullptr;
  const long nth = std::strtol(text.c_str() + at + 1, &end, 10);
  fault->nth = static_cast<int>(nth);
  return at + 1 < text.size() && *end == '\0' && nth >= 1 && nth <= 1000000;
}

// The longest text `long:` makes: enough to outgrow every buffer a client may have.
constexpr long kMaxLongText = 64L << 20;

bool ApplyFaultSpec(const std::string& spec, std::string* error) {
  Faults faults = State().faults;
  std::map<std::string, MethodFault> methodFaults = State().methodFaults;
  std::istringstream items(spec);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    bool ok = true;
    if (item == "not-running") faults.notRunning = true;
    else if (item == "drawing-not-installed") faults.drawingNotInstalled = true;
    else if (item == "drawing-not-running") faults.drawingNotRunning = true;
    else if (item == "no-drawing-interface") faults.noDrawingInterface = true;
    else if (item == "vexor-not-installed") faults.vexorNotInstalled = true;
    else if (item == "vexor-not-running") faults.vexorNotRunning = true;
    else if (item == "no-vexor200805") faults.noVexor200805 = true;
    else if (item == "no-vexor201011") faults.noVexor201011 = true;
    else if (item == "no-calculation") faults.noCalculation = true;
    else if (item == "no-project") faults.noProject = true;
    else if (key == "version") {
      char* end = nullptr;
      const long v = std::strtol(value.c_str(), &end, 10);
      ok = !value.empty() && !*end && v >= 0;
      faults.version = static_cast<int>(v);
    } else if (key.rfind("fail:", 0) == 0 && key.size() > 5) {
      MethodFault fault;
      std::string method;
      ok = ParseMethod(key.substr(5), &method, &fault) && ParseHresult(value, &fault.hr);
      methodFaults[method] = fault;
    } else if ((key.rfind("long:", 0) == 0 || key.rfind("answer:", 0) == 0) && key.find(':') + 1 < key.size()) {
      // long: a failure with a huge error text; answer: a success with a huge answer of digits.
      MethodFault fault;
      std::string method;
      char* end = nullptr;
      const long bytes = std::strtol(value.c_str(), &end, 10);
      ok = ParseMethod(key.substr(key.find(':') + 1), &method, &fault) && !value.empty() && !*end && bytes >= 1 &&
           bytes <= kMaxLongText;
      if (ok && key[0] == 'l') {
        fault.result = -1;
        fault.errorText.assign(static_cast<std::size_t>(bytes), 'x');
        fault.outText = fault.errorText;
      } else if (ok) {
        fault.answers = true;
        fault.outText.assign(static_cast<std::size_t>(bytes), '9');
      }
      methodFaults[method] = fault;
    } else if (key.rfind("result:", 0) == 0 && key.size() > 7) {
      MethodFault fault;
      std::string method;
      ok = ParseMethod(key.substr(7), &method, &fault);
      const std::size_t colon = value.find(':');
      char* end = nullptr;
      const std::string number = value.substr(0, colon);
      fault.result = static_cast<int>(std::strtol(number.c_str(), &end, 10));
      ok = ok && !number.empty() && !*end && fault.result != 0;
      if (colon != std::string::npos) fault.errorText = value.substr(colon + 1);
      methodFaults[method] = fault;
    } else {
      ok = false;
    }
    if (!ok) {
      *error = "unknown or malformed fault '" + item + "'";
      return false;
    }
  }
  State().methodFaults = methodFaults;
  SetFaults(faults);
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
