// The server objects: the drawing object (IDrawing) and the application object (IVexorCalculation and the
// interfaces it extends). Every method records its call, applies the switched-on faults, then answers from
// the current model.
#include <atomic>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "fault_switches.h"
#include "geometry_sources.h"
#include "host_state.h"
#include "platform/vexor_com.h"
#include "text_convert.h"
#include "vexor/attribute_path.h"
#include "vexor/requests.h"

namespace vexor {
namespace {

// The objects' method tables are what COM calls (Windows' own COM too): a virtual destructor declared in an
// interface would take table slots in front of the methods that follow it. The server objects' own destructor
// comes after every interface method.
static_assert(!std::has_virtual_destructor_v<vexor_com::IDrawing> &&
                  !std::has_virtual_destructor_v<vexor_com::IVexorCalculation>,
              "COM interfaces have no virtual destructor");

using com::BSTR;
using com::HRESULT;
using vexor_com::IID_IDrawing;
using vexor_com::IID_IVexor200805;
using vexor_com::IID_IVexor201011;
using vexor_com::IID_IVexorCalculation;

// Result code for arguments or data the methods refuse: an unparsable attribute value, a negative
// size, bad hex data or an unknown binary variable.
constexpr int kBadArgument = 7;

// Sum of the references over every object: each constructor adds the object's first one, each
// AddRef adds one and each Release subtracts one, so it returns to zero once every reference
// handed out has been released.
std::atomic<int> liveReferences{0};

// Seventeen significant digits are enough for a double to read back as the same value: 0.1 becomes
// "0.10000000000000001". These texts are both recorded as call arguments and written to the model.
std::string Number(double value) {
  std::ostringstream text;
  text.precision(17);
  text << value;
  return text.str();
}

// Parses a whole text as numbers separated by blanks; false when it holds anything else or too few.
bool ParseNumbers(const std::string& text, double* values, int count) {
  std::istringstream in(text);
  for (int i = 0; i < count; ++i)
    if (!(in >> values[i])) return false;
  in >> std::ws;
  // std::ws lets trailing blanks pass, and eof is reached only when nothing else follows, so "1 2
  // 3 4" read with a count of 3 fails.
  return in.eof();
}

// One method call: records it, ends it early when the application has stopped or a fault switch fires. The
// attribute methods' switches are qualified by the path (in lower case).
class CallScope {
 public:
  // The call is recorded on construction, before EndsEarly checks anything, so refused and faulted
  // calls still appear in state.calls. Text arguments come first, as FromBstr gives them, with
  // their raw BSTR lengths kept alongside because FromBstr stops at a zero character; the numbers
  // follow as text.
  CallScope(const char* method, std::initializer_list<BSTR> texts, std::initializer_list<std::string> numbers = {},
            std::string qualifier = {})
      : state_(State()), method_(method), qualifier_(std::move(qualifier)) {
    Call call;
    call.method = method;
    for (BSTR text : texts) {
      call.arguments.push_back(FromBstr(text));
      call.bstrLengths.push_back(com::SysStringLen(text));
    }
    for (const std::string& number : numbers) call.arguments.push_back(number);
    state_.calls.push_back(std::move(call));
  }

  // True when the call ends here; *hr is then its HRESULT, and a result fault has set *result and *out.
  bool EndsEarly(HRESULT* hr, int* result, BSTR* out = nullptr) {
    // A stopped application answers every call with RPC_E_DISCONNECTED, before any fault switch is
    // looked at.
    if (!state_.running) {
      *hr = com::RPC_E_DISCONNECTED;
      return true;
    }
    std::string value;
    if (!Switches().Hits(method_, qualifier_, &value)) return false;
    MethodFault fault;
    std::string problem;
    if (!ReadFaultValue(method_, value, &fault, &problem)) {
      // A switch set in-process (ReadFaultSwitches checks the variable's): the usual failure, and why.
      std::fprintf(stderr, "Vexor: fault switch of %s: the value '%s' %s\n", method_, value.c_str(), problem.c_str());
      // A value ReadFaultValue cannot read is reported on stderr and then acts as a bare E_FAIL
      // fault, with every other field at its default.
      fault = MethodFault{};
      fault.hr = com::E_FAIL;
    }
    // A failing HRESULT is returned as it is, and the out-arguments keep what Begin set, for the
    // methods that call it.
    if (fault.hr < 0) {
      *hr = fault.hr;
      return true;
    }
    *hr = com::S_OK;
    // A succeeding fault answers with its result code and, where the method has a text
    // out-argument, its text. The method's own work is skipped.
    if (result) *result = fault.result;
    if (out) *out = ToBstr(fault.outText);
    // getVersion's result is the version number itself, so a non-zero value there is no failure
    // and leaves the last error alone.
    if (fault.result != 0 && std::string_view(method_) != "getVersion") state_.lastError = fault.errorText;
    return true;
  }

  // Sets the result and, for a failure, the last error text.
  HRESULT Answer(int* result, int value, const std::string& error = {}) {
    *result = value;
    // A zero result keeps lastError as it is, which Begin has already cleared for the methods that
    // call it.
    if (value != 0) state_.lastError = error;
    return com::S_OK;
  }

  HostState& state() { return state_; }

 private:
  // Taken from State() once, when the call starts; every step of the call works on this same
  // state.
  HostState& state_;
  const char* method_;
  std::string qualifier_;
};

template <typename Interface>
class Counted : public Interface {
 public:
  // Each AddRef and each Release moves both this object's own count and the shared liveReferences.
  com::ULONG AddRef() override {
    ++liveReferences;
    return ++refs_;
  }
  com::ULONG Release() override {
    --liveReferences;
    const com::ULONG left = --refs_;
    // The last Release destroys the object; the virtual destructor lets the derived object be
    // deleted through this base.
    if (left == 0) delete this;
    return left;
  }
  // The IDispatch methods give no type information and run nothing by name, so clients reach the
  // methods through the interface's table.
  HRESULT GetTypeInfoCount(com::UINT* count) override {
    if (count) *count = 0;
    return com::S_OK;
  }
  HRESULT GetTypeInfo(com::UINT, com::LCID, void**) override { return com::E_NOTIMPL; }
  HRESULT GetIDsOfNames(com::REFIID, com::LPOLESTR*, com::UINT, com::LCID, com::DISPID*) override {
    return com::E_NOTIMPL;
  }
  HRESULT Invoke(com::DISPID, com::REFIID, com::LCID, com::WORD, void*, void*, void*, com::UINT*) override {
    return com::E_NOTIMPL;
  }

 protected:
  // Counts the reference the object starts with (refs_ begins at 1), so the creator owns one
  // reference without calling AddRef.
  Counted() { ++liveReferences; }
  virtual ~Counted() = default;
  // Every interface is answered with the same this pointer, after an AddRef for the reference the
  // caller now holds.
  HRESULT Give(void** object) {
    AddRef();
    *object = this;
    return com::S_OK;
  }
  // A refused query nulls the out-pointer, as COM requires of a failing QueryInterface.
  static HRESULT Refuse(void** object) {
    *object = nullptr;
    return com::E_NOINTERFACE;
  }

 private:
  std::atomic<com::ULONG> refs_{1};
};

class DrawingObject final : public Counted<vexor_com::IDrawing> {
 public:
  HRESULT QueryInterface(com::REFIID iid, void** object) override {
    if (!object) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) return Give(object);
    // IUnknown and IDispatch are always given; a QueryInterface switch qualified by "IDrawing"
    // makes the object refuse only this interface.
    if (iid == IID_IDrawing && !Switches().Hits("QueryInterface", "IDrawing")) return Give(object);
    return Refuse(object);
  }
};

class VexorObject final : public Counted<vexor_com::IVexorCalculation> {
 public:
  HRESULT QueryInterface(com::REFIID iid, void** object) override {
    if (!object) return com::E_POINTER;
    faults::Group& switches = Switches();
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) return Give(object);
    // Each interface version has its own switch, so a client can be shown a server that lacks
    // IVexor201011 but still has IVexor200805.
    if (iid == IID_IVexor200805 && !switches.Hits("QueryInterface", "IVexor200805")) return Give(object);
    if (iid == IID_IVexor201011 && !switches.Hits("QueryInterface", "IVexor201011")) return Give(object);
    if (iid == IID_IVexorCalculation && !switches.Hits("QueryInterface", "IVexorCalculation")) return Give(object);
    return Refuse(object);
  }

  HRESULT getVersion(int* version) override {
    if (!version) return com::E_POINTER;
    CallScope call("getVersion", {});
    HRESULT hr;
    // There is no Begin here: a result fault sets the version number directly through the result
    // slot, and lastError is neither cleared nor set.
    if (call.EndsEarly(&hr, version)) return hr;
    *version = call.state().model.hostVersion;
    return com::S_OK;
  }

  HRESULT getLastError(BSTR* text) override {
    if (!text) return com::E_POINTER;
    CallScope call("getLastError", {});
    HRESULT hr;
    // lastError is not cleared here, so this reports the text left by the previous call; a
    // succeeding fault replaces that with its own text.
    if (call.EndsEarly(&hr, nullptr, text)) return hr;
    *text = ToBstr(call.state().lastError);
    return com::S_OK;
  }

  HRESULT getPartAtt(BSTR partId, BSTR path, BSTR* value, int* result) override {
    if (!value || !result) return com::E_POINTER;
    // PathQualifier of the path qualifies this method's fault switches, so a fault can hit one
    // attribute path and not others.
    CallScope call("getPartAtt", {partId, path}, {}, PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result, value)) return hr;
    std::string text, error;
    const int r = Read(call, partId, path, &text, &error);
    *value = ToBstr(text);
    return call.Answer(result, r, error);
  }

  HRESULT setPartAtt(BSTR partId, BSTR path, BSTR value, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("setPartAtt", {partId, path, value}, {}, PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::string error;
    const int r = Write(call, FromBstr(partId), FromBstr(path), FromBstr(value), &error);
    return call.Answer(result, r, error);
  }

  HRESULT getPartAttDouble(BSTR partId, BSTR path, double* value, int* result) override {
    if (!value || !result) return com::E_POINTER;
    CallScope call("getPartAttDouble", {partId, path}, {}, PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::string text, error;
    int r = Read(call, partId, path, &text, &error);
    double number = 0;
    // The value must be exactly one number, with blanks around it allowed: "2.5" reads, while "2.5
    // mm" fails with kBadArgument and an error naming the value and the path.
    if (r == 0 && !ParseNumbers(text, &number, 1)) {
      r = kBadArgument;
      error = "Value '" + text + "' of " + FromBstr(path) + " is not a number";
    }
    // *value is written only on success; otherwise the caller's variable keeps its old content.
    if (r == 0) *value = number;
    return call.Answer(result, r, error);
  }

  HRESULT setPartAttDouble(BSTR partId, BSTR path, double value, int* result) override {
    if (!result) return com::E_POINTER;
    // The double is recorded and written as the same 17-digit text, so reading the attribute back
    // gives the same double.
    CallScope call("setPartAttDouble", {partId, path}, {Number(value)}, PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::string error;
    const int r = Write(call, FromBstr(partId), FromBstr(path), Number(value), &error);
    return call.Answer(result, r, error);
  }

  HRESULT getPartAttPoint(BSTR partId, BSTR path, double* x, double* y, double* z, int* result) override {
    if (!x || !y || !z || !result) return com::E_POINTER;
    CallScope call("getPartAttPoint", {partId, path}, {}, PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::string text, error;
    int r = Read(call, partId, path, &text, &error);
    double p[3] = {0, 0, 0};
    if (r == 0 && !ParseNumbers(text, p, 3)) {
      r = kBadArgument;
      error = "Value '" + text + "' of " + FromBstr(path) + " is not a point";
    }
    // All three coordinates are written, or none.
    if (r == 0) *x = p[0], *y = p[1], *z = p[2];
    return call.Answer(result, r, error);
  }

  HRESULT setPartAttPoint(BSTR partId, BSTR path, double x, double y, double z, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("setPartAttPoint", {partId, path}, {Number(x), Number(y), Number(z)},
                   PathQualifier(FromBstr(path)));
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::string error;
    const int r =
        Write(call, FromBstr(partId), FromBstr(path), Number(x) + " " + Number(y) + " " + Number(z), &error);
    return call.Answer(result, r, error);
  }

  HRESULT createPart(BSTR request, BSTR* newPartId, int* result) override {
    if (!newPartId || !result) return com::E_POINTER;
    CallScope call("createPart", {request});
    HRESULT hr;
    if (Begin(call, &hr, result, newPartId)) return hr;
    std::string id, error;
    const int r = CreatePartFromRequest(call.state().model, FromBstr(request), call.state().hooks.newPartId, &id,
                                        &error);
    // partAdded runs only after success, and only when the id names a part in the model and the
    // hook is set.
    if (r == 0) NotifyAdded(call, id);
    *newPartId = ToBstr(id);
    return call.Answer(result, r, error);
  }

  HRESULT selectPart(BSTR request, BSTR* answer, int* result) override {
    if (!answer || !result) return com::E_POINTER;
    CallScope call("selectPart", {request});
    HRESULT hr;
    if (Begin(call, &hr, result, answer)) return hr;
    *answer = ToBstr(call.state().answers["selectPart"]);
    return call.Answer(result, 0);
  }

  // This method is neither recorded nor subject to faults.
  HRESULT reservedMethod11() override { return com::E_NOTIMPL; }

  HRESULT createConnectionStub(BSTR request, BSTR* answer, int* result) override {
    if (!answer || !result) return com::E_POINTER;
    CallScope call("createConnectionStub", {request});
    HRESULT hr;
    if (Begin(call, &hr, result, answer)) return hr;
    std::string id, error;
    const int r = CreateConnectionStubFromRequest(call.state().model, FromBstr(request),
                                                  call.state().hooks.newPartId, &id, &error);
    if (r == 0) NotifyAdded(call, id);
    *answer = ToBstr(id);
    return call.Answer(result, r, error);
  }

  HRESULT setBinVariableSize(int variable, int size, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("setBinVariableSize", {}, {std::to_string(variable), std::to_string(size)});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    // Any size from zero up creates the variable, or replaces it with that many zero bytes,
    // discarding its earlier data.
    if (size < 0) return call.Answer(result, kBadArgument, "Negative size " + std::to_string(size));
    call.state().binVariables[variable].assign(static_cast<std::size_t>(size), 0);
    return call.Answer(result, 0);
  }

  HRESULT setBinVariableData(int variable, int offset, BSTR hexData, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("setBinVariableData", {hexData}, {std::to_string(variable), std::to_string(offset)});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    // Data can only go into a variable that setBinVariableSize has created.
    auto it = call.state().binVariables.find(variable);
    if (it == call.state().binVariables.end())
      return call.Answer(result, kBadArgument, "Binary variable " + std::to_string(variable) + " has no size");
    const std::string hex = FromBstr(hexData);
    std::vector<unsigned char> bytes;
    if (hex.size() % 2 != 0)
      return call.Answer(result, kBadArgument, "Hexadecimal data of odd length " + std::to_string(hex.size()));
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      // Each pair is copied with a terminating zero so that strtol reads exactly two characters.
      char pair[3] = {hex[i], hex[i + 1], 0};
      char* end = nullptr;
      const long byte = std::strtol(pair, &end, 16);
      // *end catches a bad second character. isxdigit on the first character catches what strtol
      // would accept there, such as a blank or a sign, so " 5" and "+5" are refused. i is the
      // index of the pair's first character.
      if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0])))
        return call.Answer(result, kBadArgument, "Data is not hexadecimal at character " + std::to_string(i));
      bytes.push_back(static_cast<unsigned char>(byte));
    }
    std::vector<unsigned char>& data = it->second;
    // This is checked after all the hex is decoded and before any byte is copied, so a refused
    // call leaves the variable unchanged. With 4 bytes, 2 bytes at offset 3 would need 5 and are
    // refused.
    if (offset < 0 || static_cast<std::size_t>(offset) + bytes.size() > data.size())
      return call.Answer(result, kBadArgument,
                         "Data of " + std::to_string(bytes.size()) + " bytes at offset " + std::to_string(offset) +
                             " does not fit binary variable " + std::to_string(variable) + " of " +
                             std::to_string(data.size()) + " bytes");
    std::copy(bytes.begin(), bytes.end(), data.begin() + offset);
    return call.Answer(result, 0);
  }

  HRESULT freeBinVariable(int variable, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("freeBinVariable", {}, {std::to_string(variable)});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    // erase returns how many entries it removed; zero means the variable was never sized or was
    // freed already.
    if (call.state().binVariables.erase(variable) == 0)
      return call.Answer(result, kBadArgument, "Binary variable " + std::to_string(variable) + " does not exist");
    return call.Answer(result, 0);
  }

  HRESULT manageProductData(BSTR request, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("manageProductData", {request});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    HostState& s = call.state();
    // A variable counts as holding data when it is sized to more than zero bytes; its contents are
    // not looked at.
    auto hasData = [&s](int variable) {
      auto it = s.binVariables.find(variable);
      return it != s.binVariables.end() && !it->second.empty();
    };
    std::string error;
    const int r = ManageProductDataFromRequest(s.model, FromBstr(request), hasData, &error);
    return call.Answer(result, r, error);
  }

  HRESULT erasePart(BSTR request, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("erasePart", {request});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::vector<std::string> erased;
    std::string error;
    const int r = ErasePartsFromRequest(call.state().model, FromBstr(request), &erased, &error);
    // partErased gets only ids, because the parts are already gone from the model; it is called
    // once per erased part, after success.
    if (r == 0 && call.state().hooks.partErased)
      for (const std::string& id : erased) call.state().hooks.partErased(id);
    return call.Answer(result, r, error);
  }

  HRESULT movePart(BSTR request, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("movePart", {request});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    std::vector<std::string> moved;
    std::string error;
    const int r = MovePartsFromRequest(call.state().model, FromBstr(request), &moved, &error);
    // Each moved part is reported through partChanged, after success.
    if (r == 0)
      for (const std::string& id : moved) NotifyChanged(call, id);
    return call.Answer(result, r, error);
  }

  HRESULT manageCalculationDatabase(BSTR request, BSTR* answer, int* result) override {
    if (!answer || !result) return com::E_POINTER;
    CallScope call("manageCalculationDatabase", {request});
    HRESULT hr;
    if (Begin(call, &hr, result, answer)) return hr;
    *answer = ToBstr(call.state().answers["manageCalculationDatabase"]);
    return call.Answer(result, 0);
  }

  HRESULT selectProduct(BSTR request, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("selectProduct", {request});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    // This is only recorded and fault-checked; with no fault the result is always 0.
    return call.Answer(result, 0);
  }

  HRESULT calculate(BSTR request, int* result) override {
    if (!result) return com::E_POINTER;
    CallScope call("calculate", {request});
    HRESULT hr;
    if (Begin(call, &hr, result)) return hr;
    return call.Answer(result, 0);
  }

 private:
  // Common start of the methods that answer a result: out-arguments cleared, faults applied.
  static bool Begin(CallScope& call, HRESULT* hr, int* result, BSTR* out = nullptr) {
    *result = 0;
    if (out) *out = nullptr;
    // Cleared at the start of each such call, so lastError describes the latest one; getVersion
    // and getLastError skip Begin and keep it.
    call.state().lastError.clear();
    return call.EndsEarly(hr, result, out);
  }

  static int Read(CallScope& call, BSTR partId, BSTR path, std::string* text, std::string* error) {
    return ReadAttribute(call.state().model, FromBstr(partId), FromBstr(path), text, error);
  }

  static int Write(CallScope& call, const std::string& partId, const std::string& path, const std::string& value,
                   std::string* error) {
    // The whole host state is passed, not just the model.
    const int r = WriteAttributeTakingGeometry(call.state(), partId, path, value, error);
    // Only paths under /Part/, in any case, report the part as changed: "/part/Name" does and
    // "/Product/Name" does not.
    if (r == 0 && path.size() > 5 && EqualsNoCase(path.substr(0, 6), "/Part/")) NotifyChanged(call, partId);
    return r;
  }

  static void NotifyAdded(CallScope& call, const std::string& id) {
    // A hook is called only when it is set and the id names a part in the model; otherwise nothing
    // is reported.
    const Part* part = call.state().model.FindPart(id);
    if (part && call.state().hooks.partAdded) call.state().hooks.partAdded(*part);
  }

  static void NotifyChanged(CallScope& call, const std::string& id) {
    const Part* part = call.state().model.FindPart(id);
    if (part && call.state().hooks.partChanged) call.state().hooks.partChanged(*part);
  }
};

}  // namespace

// The caller gets the single reference the new object starts with and must Release it.
com::IUnknown* NewDrawingObject() { return new DrawingObject; }
com::IUnknown* NewVexorObject() { return static_cast<vexor_com::IVexor200805*>(new VexorObject); }
// Zero once every reference handed out has been released.
int LiveObjectReferences() { return liveReferences.load(); }

}  // namespace vexor
