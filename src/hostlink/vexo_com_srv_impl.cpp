/*
 * Binds to the running Drawing and Vexor COM objects and wraps the Vexor interfaces' methods as
 * calls that take narrow texts and plain numbers. The constructor finds each ProgID's running
 * instance and queries the interfaces it needs. When one is missing, it releases everything taken
 * so far and rethrows, so an object exists only with drawing, app200805 and app201011 bound;
 * appCalculation may stay null. Each wrapper converts its texts to BSTRs with BstrArgs, calls the
 * interface, copies BSTR outputs back with TakeText and hands the result and a printf-style line
 * to EndCall. LogCall formats into logLine, which getLogText returns, and prints it according to
 * the flags stored by setLogFlags.
 */
#include "hostlink/vexo_com_srv_impl.h"

#include <cstdarg>
#include <cstdio>

#include "platform/com.h"
#include "support/diagnostics.h"

using com::BSTR;
using com::HRESULT;

namespace {

// ProgIDs looked up in the class registry to find the running instances; the error texts below are
// thrown as const char* by RunningObject and by the constructor.
const com::OLECHAR* const kDrawingProgId = OLESTR("VexoComSrv.Drawing");
const com::OLECHAR* const kVexorProgId = OLESTR("VexoComSrv.Vexor");

const char* const kDrawingNotInstalled = "Could not find VexoComSrv.Drawing installed";
const char* const kDrawingNotRunning = "Could not get running instance of VexoComSrv.Drawing";
const char* const kNoDrawingInterface = "Could not find VEXOCOMSRVLib::IID_IDrawing";
const char* const kVexorNotInstalled = "Could not find VexoComSrv.Vexor installed";
const char* const kVexorNotRunning = "Could not get running instance of VexoComSrv.Vexor";
const char* const kNoVexor200805 = "Could not find VEXOCOMSRVLib::IID_IVexor200805";
const char* const kNoVexor201011 = "Could not find VEXOCOMSRVLib::IID_IVexor201011";

// Texts for "%s": a null text prints as "(null)" rather than being handed to the formatter.
const char* Safe(const char* text) { return text ? text : "(null)"; }

// The ANSI argument texts of one call as BSTRs, freed by Free() right after the call.
class BstrArgs {
 public:
  // Holds at most three texts, the size of bstrs_; each wrapper passes one to three, and unused
  // slots stay null.
  BstrArgs(std::initializer_list<const char*> texts) {
    std::size_t i = 0;
    for (const char* text : texts) bstrs_[i++] = com::AnsiToBstr(text);
  }
  ~BstrArgs() { Free(); }
  BSTR operator[](std::size_t i) const { return bstrs_[i]; }
  // Each slot is nulled after freeing, so the destructor's later Free does not free the same BSTR
  // twice.
  void Free() {
    for (BSTR& b : bstrs_) {
      com::SysFreeString(b);
      b = nullptr;
    }
  }

 private:
  BSTR bstrs_[3] = {};
};

// A BSTR out-argument: converted into the caller's string, then freed.
void TakeText(BSTR text, std::string& into) {
  // The caller owns an out BSTR, so it is freed here once converted; this runs only after a
  // successful call.
  into = com::BstrToAnsi(text);
  com::SysFreeString(text);
}

template <typename Interface>
void ReleaseInterface(Interface*& pointer) {
  // Nulling the pointer means a member can be passed here again without a second Release.
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// Releases an IUnknown when the binding step that acquired it is left, also by a raised failure.
class UnknownHolder {
 public:
  explicit UnknownHolder(com::IUnknown* unknown) : unknown_(unknown) {}
  // QueryInterface adds its own reference to each interface it hands out, so the holder's
  // reference to the bare object can go once querying is done.
  ~UnknownHolder() {
    if (unknown_) unknown_->Release();
  }
  com::IUnknown* get() const { return unknown_; }

 private:
  com::IUnknown* unknown_;
};

// The running object registered under the ProgID; raises the matching text.
com::IUnknown* RunningObject(const com::OLECHAR* progId, const char* notInstalled, const char* notRunning) {
  com::CLSID clsid{};
  // A failed ProgID lookup throws the not-installed text, and a missing running instance throws
  // the not-running text, so the caller's message tells the two cases apart.
  if (com::FAILED(com::CLSIDFromProgID(progId, &clsid))) throw notInstalled;
  com::IUnknown* unknown = nullptr;
  if (com::FAILED(com::GetActiveObject(clsid, nullptr, &unknown)) || !unknown) throw notRunning;
  return unknown;
}

}  // namespace

VexoComSrvImpl::VexoComSrvImpl() {
  try {
    {
      // The inner block ends the Drawing object's holder before the Vexor object is looked up;
      // drawing keeps its own reference from QueryInterface.
      UnknownHolder instance(RunningObject(kDrawingProgId, kDrawingNotInstalled, kDrawingNotRunning));
      const HRESULT hr = instance.get()->QueryInterface(vexor_com::IID_IDrawing, reinterpret_cast<void**>(&drawing));
      // Anything but S_OK counts as missing. A success code other than S_OK may still have stored
      // a reference, which is released before throwing.
      if (hr != com::S_OK) {
        if (com::SUCCEEDED(hr)) ReleaseInterface(drawing);
        drawing = nullptr;
        throw kNoDrawingInterface;
      }
    }
    UnknownHolder app(RunningObject(kVexorProgId, kVexorNotInstalled, kVexorNotRunning));
    // Both dated Vexor interfaces are required; a missing one throws, and the catch below releases
    // whatever was taken before it.
    if (com::FAILED(app.get()->QueryInterface(vexor_com::IID_IVexor200805, reinterpret_cast<void**>(&app200805)))) {
      app200805 = nullptr;
      throw kNoVexor200805;
    }
    if (com::FAILED(app.get()->QueryInterface(vexor_com::IID_IVexor201011, reinterpret_cast<void**>(&app201011)))) {
      app201011 = nullptr;
      throw kNoVexor201011;
    }
    // Older hosts have no calculation interface; it may stay null.
    if (com::FAILED(app.get()->QueryInterface(vexor_com::IID_IVexorCalculation,
                                              reinterpret_cast<void**>(&appCalculation))))
      appCalculation = nullptr;
  } catch (...) {
    // Members are released and nulled before rethrowing because the destructor never runs for an
    // object whose constructor threw.
    ReleaseInterface(drawing);
    ReleaseInterface(app200805);
    ReleaseInterface(app201011);
    ReleaseInterface(appCalculation);
    throw;
  }
}

VexoComSrvImpl::~VexoComSrvImpl() {
  ReleaseInterface(drawing);
  ReleaseInterface(app200805);
  ReleaseInterface(appCalculation);
  ReleaseInterface(app201011);
}

// Formats one call's log line into logLine, replacing the previous one. It prints the line when
// printErrors is set and result is nonzero, or whenever printAll is set: result -2 with only
// printErrors set prints, while result 0 prints only with printAll.
void VexoComSrvImpl::LogCall(int result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf cuts a longer line to the buffer, terminator included.
  std::vsnprintf(logLine, sizeof logLine, format, arguments);
  va_end(arguments);
  if ((printErrors && result != 0) || printAll) support::PrintToCommandLine("%s\n", logLine);
}

// Each wrapper: -1 at once when unbound; BSTRs made just before the call and freed right after it; outputs
// assigned only when the COM call succeeded; -2 for a failed COM call; then the call's log line (EndCall).

int VexoComSrvImpl::getPartAtt(const char* partId, const char* path, std::string& value) {
  // An unbound object returns -1 before any BSTR is made, so nothing is logged and value keeps its
  // old contents.
  if (!app200805) return -1;
  BstrArgs args{partId, path};
  BSTR out = nullptr;
  int result = 0;
  const HRESULT hr = app200805->getPartAtt(args[0], args[1], &out, &result);
  // The argument BSTRs are freed before logging; the log uses the caller's original texts, with
  // Safe turning a null into "(null)".
  args.Free();
  // A failed COM call overrides the host's result with -2. Otherwise the host's value is returned
  // as is, and value is replaced by the returned text.
  if (com::FAILED(hr))
    result = -2;
  else
    TakeText(out, value);
  // value is logged as it stands: the new text on success, or the caller's earlier contents after
  // a failed call.
  return EndCall(result, "%s:('%s', '%s', '%s')=%d %s", "VexoComSrvImpl::getPartAtt", Safe(partId), Safe(path),
                 value.c_str());
}

int VexoComSrvImpl::getPartAttPoint(const char* partId, const char* path, double& x, double& y, double& z) {
  if (!app200805) return -1;
  BstrArgs args{partId, path};
  // Results land in locals first, so the caller's x, y and z keep their old values when the COM
  // call fails.
  double px = 0, py = 0, pz = 0;
  int result = 0;
  const HRESULT hr = app200805->getPartAttPoint(args[0], args[1], &px, &py, &pz, &result);
  args.Free();
  if (com::FAILED(hr))
    result = -2;
  else
    x = px, y = py, z = pz;
  return EndCall(result, "%s:('%s', '%s', %f, %f, %f)=%d %s\n", "VexoComSrvImpl::getPartAttPoint", Safe(partId),
                 Safe(path), x, y, z);
}

int VexoComSrvImpl::getPartAttDouble(const char* partId, const char* path, double& value) {
  if (!app200805) return -1;
  BstrArgs args{partId, path};
  double out = 0;
  int result = 0;
  const HRESULT hr = app200805->getPartAttDouble(args[0], args[1], &out, &result);
  args.Free();
  if (com::FAILED(hr))
    result = -2;
  else
    value = out;
  return EndCall(result, "%s:('%s', '%s', %f)=%d %s\n", "VexoComSrvImpl::getPartAttDouble", Safe(partId), Safe(path),
                 value);
}

int VexoComSrvImpl::setPartAtt(const char* partId, const char* path, const char* value) {
  if (!app200805) return -1;
  // Three texts here, the most BstrArgs holds.
  BstrArgs args{partId, path, value};
  int result = 0;
  const HRESULT hr = app200805->setPartAtt(args[0], args[1], args[2], &result);
  args.Free();
  if (com::FAILED(hr)) result = -2;
  return EndCall(result, "%s:('%s', '%s', '%s')=%d %s\n", "VexoComSrvImpl::setPartAtt", Safe(partId), Safe(path),
                 Safe(value));
}

int VexoComSrvImpl::setPartAttPoint(const char* partId, const char* path, double x, double y, double z) {
  if (!app200805) return -1;
  BstrArgs args{partId, path};
  int result = 0;
  // Numbers go to the host as they are; only the two texts need conversion.
  const HRESULT hr = app200805->setPartAttPoint(args[0], args[1], x, y, z, &result);
  args.Free();
  if (com::FAILED(hr)) result = -2;
  return EndCall(result, "%s:('%s', '%s', %f, %f, %f)=%d %s\n", "VexoComSrvImpl::setPartAttPoint", Safe(partId),
                 Safe(path), x, y, z);
}

int VexoComSrvImpl::setPartAttDouble(const char* partId, const char* path, double value) {
  if (!app200805) return -1;
  BstrArgs args{partId, path};
  int result = 0;
  const HRESULT hr = app200805->setPartAttDouble(args[0], args[1], value, &result);
  args.Free();
  if (com::FAILED(hr)) result = -2;
  return EndCall(result, "%s:('%s', '%s', %f)=%d %s\n", "VexoComSrvImpl::setPartAttDouble", Safe(partId), Safe(path),
                 value);
}

// createPart, selectPart and createConnectionStub share one shape: request in, text out.
#define VEXO_REQUEST_WITH_TEXT(method, nameText)                                                         \
  int VexoComSrvImpl::method(const char* request, std::string& answer) {                                \
    if (!app200805) return -1;                                                                          \
    BstrArgs args{request};                                                                             \
    BSTR out = nullptr;                                                                                 \
    int result = 0;                                                                                     \
    const HRESULT hr = app200805->method(args[0], &out, &result);                                       \
    args.Free();                                                                                        \
    if (com::FAILED(hr))                                                                                \
      result = -2;                                                                                      \
    else                                                                                                \
      TakeText(out, answer);                                                                            \
    return EndCall(result, "%s:('%s', '%s')=%d %s\n", nameText, Safe(request), answer.c_str());         \
  }

// Expands into createPart, selectPart and createConnectionStub. Each calls the app200805 method of
// the same name in the same way as getPartAtt, and answer keeps its old contents after a failed
// COM call.
VEXO_REQUEST_WITH_TEXT(createPart, "VexoComSrvImpl::createPart")
VEXO_REQUEST_WITH_TEXT(selectPart, "VexoComSrvImpl::selectPart")
VEXO_REQUEST_WITH_TEXT(createConnectionStub, "VexoComSrvImpl::createConnectionStub")
#undef VEXO_REQUEST_WITH_TEXT

int VexoComSrvImpl::setBinVariableSize(int variable, int size) {
  if (!app200805) return -1;
  int result = 0;
  // No texts to convert, so no BstrArgs; variable and size pass straight through.
  if (com::FAILED(app200805->setBinVariableSize(variable, size, &result))) result = -2;
  return EndCall(result, "%s:(%d, %d)=%d %s\n", "VexoComSrvImpl::setBinVariableSize", variable, size);
}

int VexoComSrvImpl::setBinVariableData(int variable, int offset, const char* hexData) {
  if (!app200805) return -1;
  // hexData is converted and sent whole, with offset passed unchanged to the host.
  BstrArgs args{hexData};
  int result = 0;
  const HRESULT hr = app200805->setBinVariableData(variable, offset, args[0], &result);
  args.Free();
  if (com::FAILED(hr)) result = -2;
  // The data itself is never logged.
  return EndCall(result, "%s:(%d, %d, '%s')=%d %s\n", "VexoComSrvImpl::setBinVariableData", variable, offset,
                 "hexdata");
}

int VexoComSrvImpl::freeBinVariable(int variable) {
  if (!app200805) return -1;
  int result = 0;
  if (com::FAILED(app200805->freeBinVariable(variable, &result))) result = -2;
  return EndCall(result, "%s:(%d)=%d %s\n", "VexoComSrvImpl::freeBinVariable", variable);
}

// manageProductData, erasePart and movePart: request in, result out, always logged.
#define VEXO_REQUEST(method, nameText)                                                                   \
  int VexoComSrvImpl::method(const char* request) {                                                     \
    if (!app200805) return -1;                                                                          \
    BstrArgs args{request};                                                                             \
    int result = 0;                                                                                     \
    const HRESULT hr = app200805->method(args[0], &result);                                             \
    args.Free();                                                                                        \
    if (com::FAILED(hr)) result = -2;                                                                   \
    return EndCall(result, "%s:('%s')=%d %s\n", nameText, Safe(request));                              \
  }

// Expands into manageProductData, erasePart and movePart on app200805, each taking one request
// text and returning the host's result or -2.
VEXO_REQUEST(manageProductData, "VexoComSrvImpl::manageProductData")
VEXO_REQUEST(erasePart, "VexoComSrvImpl::erasePart")
VEXO_REQUEST(movePart, "VexoComSrvImpl::movePart")
#undef VEXO_REQUEST

// The last three log only a failed COM call.

int VexoComSrvImpl::manageCalculationDatabase(const char* request, std::string& answer) {
  // Unlike the app200805 wrappers, success returns the host's result at once without EndCall, so
  // logLine still holds an earlier call's text. Only a failed COM call is logged, with -2.
  if (!app201011) return -1;
  BstrArgs args{request};
  BSTR out = nullptr;
  int result = 0;
  const HRESULT hr = app201011->manageCalculationDatabase(args[0], &out, &result);
  args.Free();
  if (com::SUCCEEDED(hr)) {
    TakeText(out, answer);
    return result;
  }
  // answer is untouched on this path.
  return EndCall(-2, "%s:('%s')=%d %s\n", "VexoComSrvImpl::manageCalculationDatabase", Safe(request));
}

int VexoComSrvImpl::selectProduct(const char* request) {
  if (!app201011) return -1;
  BstrArgs args{request};
  int result = 0;
  const HRESULT hr = app201011->selectProduct(args[0], &result);
  args.Free();
  if (com::SUCCEEDED(hr)) return result;
  return EndCall(-2, "%s:('%s')=%d %s\n", "VexoComSrvImpl::selectProduct", Safe(request));
}

int VexoComSrvImpl::calculate(const char* request) {
  // On a host bound without the calculation interface, every call returns -1 here.
  if (!appCalculation) return -1;
  BstrArgs args{request};
  int result = 0;
  const HRESULT hr = appCalculation->calculate(args[0], &result);
  args.Free();
  if (com::SUCCEEDED(hr)) return result;
  return EndCall(-2, "%s:('%s')=%d %s\n", "VexoComSrvImpl::calculate", Safe(request));
}

int VexoComSrvImpl::getVersion() {
  int version = 0;
  // 0 stands for both an unbound object and a failed call; callers cannot tell either apart from a
  // host that reports version 0.
  if (!app200805 || com::FAILED(app200805->getVersion(&version))) return 0;
  return version;
}

std::string VexoComSrvImpl::getLastError() {
  BSTR text = nullptr;
  // An unbound object or a failed call gives an empty text, not an error code.
  if (!app200805 || com::FAILED(app200805->getLastError(&text))) return {};
  std::string value;
  TakeText(text, value);
  return value;
}

// The flags are only stored here. LogCall reads printErrors and printAll on each call, so a change
// takes effect from the next wrapper call.
void VexoComSrvImpl::setLogFlags(bool recordFlag, bool printErrorsFlag, bool printAllFlag) {
  record = recordFlag;
  printErrors = printErrorsFlag;
  printAll = printAllFlag;
}

void VexoComSrvImpl::getLogFlags(bool& recordFlag, bool& printErrorsFlag, bool& printAllFlag) const {
  recordFlag = record;
  printErrorsFlag = printErrors;
  printAllFlag = printAll;
}

// The last formatted log line, at most one byte shorter than logLine; it is not the host's error
// text, which getLastError fetches.
std::string VexoComSrvImpl::getLogText() const { return logLine; }
