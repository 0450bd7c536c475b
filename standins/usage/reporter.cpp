// The usage reporter's class factory and objects, and the record of their calls.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "platform/com.h"
#include "platform/unicode/utf16.h"
#include "platform/usage_com.h"
#include "reporter_factory.h"
#include "usage/control.h"

namespace usage {
namespace {

struct State {
  std::mutex mutex;
  std::vector<Call> calls;
  std::map<std::string, com::HRESULT> faults;
  std::string logFile;
  com::DWORD cookie = 0;
  bool registered = false;
};

State& Shared() {
  static auto* state = new State();
  return *state;
}

// The method table is what COM calls (Windows' own COM too): a virtual destructor declared in the interface
// would take table slots in front of the methods that follow it.
static_assert(!std::has_virtual_destructor_v<usage_com::IUsageReporter> &&
                  !std::has_virtual_destructor_v<com::IRunnableObject>,
              "COM interfaces have no virtual destructor");

std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};

const char* const kMethods[] = {"StartSession", "ReservedMethod2", "ReportInstallation", "ReservedMethod4",
                                "EndSession", "Run", "QueryInterface"};

bool IsKnownMethod(const std::string& name) {
  for (const char* known : kMethods)
    if (name == known) return true;
  return false;
}

com::HRESULT FaultOf(const std::string& method) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  const auto found = Shared().faults.find(method);
  return found == Shared().faults.end() ? com::S_OK : found->second;
}

// The whole length: a zero inside a slot is part of what the reporter was handed.
std::string Utf8Of(com::BSTR text) {
  return unicode::Utf8FromUtf16(std::u16string_view(text, com::SysStringLen(text)));
}

// Records the call and answers the method's fault, if one is set.
com::HRESULT Record(Call call) {
  const com::HRESULT answer = FaultOf(call.method);
  std::lock_guard<std::mutex> lock(Shared().mutex);
  if (!Shared().logFile.empty()) {
    // One line ending on every platform, so a reader of the file needs no care for where it was written.
    std::ofstream log(Shared().logFile, std::ios::app | std::ios::binary);
    log << Describe(call) << '\n';
  }
  Shared().calls.push_back(std::move(call));
  return answer;
}

class Reporter final : public usage_com::IUsageReporter, public com::IRunnableObject {
 public:
  Reporter() { ++liveObjects; }

  com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (object == nullptr) return com::E_POINTER;
    *object = nullptr;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) {
      *object = static_cast<usage_com::IUsageReporter*>(this);
    } else if (iid == usage_com::IID_IUsageReporter) {
      if (com::FAILED(FaultOf("QueryInterface"))) return com::E_NOINTERFACE;
      *object = static_cast<usage_com::IUsageReporter*>(this);
    } else if (iid == com::IID_IRunnableObject) {
      *object = static_cast<com::IRunnableObject*>(this);
    } else {
      return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
  }
  com::ULONG AddRef() override { return ++references_; }
  com::ULONG Release() override {
    const com::ULONG left = --references_;
    if (left == 0) {
      --liveObjects;
      delete this;
    }
    return left;
  }

  com::HRESULT GetTypeInfoCount(com::UINT*) override { return com::E_NOTIMPL; }
  com::HRESULT GetTypeInfo(com::UINT, com::LCID, void**) override { return com::E_NOTIMPL; }
  com::HRESULT GetIDsOfNames(const com::IID&, com::LPOLESTR*, com::UINT, com::LCID, com::DISPID*) override {
    return com::E_NOTIMPL;
  }
  com::HRESULT Invoke(com::DISPID, const com::IID&, com::LCID, com::WORD, void*, void*, void*, com::UINT*) override {
    return com::E_NOTIMPL;
  }

  com::HRESULT StartSession(int mode) override {
    Call call;
    call.method = "StartSession";
    call.argument = mode;
    return Record(std::move(call));
  }
  com::HRESULT ReservedMethod2() override { return Record(Call{"ReservedMethod2", 0, {}, {}}); }
  com::HRESULT ReportInstallation(usage_com::UsageRecord record) override {
    Call call;
    call.method = "ReportInstallation";
    for (com::BSTR slot : record.slots) {
      call.record.push_back(Utf8Of(slot));
      call.slotIsNull.push_back(slot == nullptr);
    }
    return Record(std::move(call));
  }
  com::HRESULT ReservedMethod4() override { return Record(Call{"ReservedMethod4", 0, {}, {}}); }
  com::HRESULT EndSession() override { return Record(Call{"EndSession", 0, {}, {}}); }

  com::HRESULT GetRunningClass(com::CLSID* clsid) override {
    if (clsid == nullptr) return com::E_POINTER;
    *clsid = usage_com::CLSID_UsageReporter;
    return com::S_OK;
  }
  com::HRESULT Run(void*) override {
    const com::HRESULT fault = FaultOf("Run");
    if (com::FAILED(fault)) return fault;
    running_ = true;
    return com::S_OK;
  }
  com::BOOL IsRunning() override { return running_ ? 1 : 0; }
  com::HRESULT LockRunning(com::BOOL, com::BOOL) override { return com::S_OK; }
  com::HRESULT SetContainedObject(com::BOOL) override { return com::S_OK; }

 private:
  ~Reporter() = default;
  std::atomic<com::ULONG> references_{1};
  bool running_ = false;
};

class Factory final : public com::IClassFactory {
 public:
  com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (object == nullptr) return com::E_POINTER;
    *object = nullptr;
    if (iid != com::IID_IUnknown && iid != com::IID_IClassFactory) return com::E_NOINTERFACE;
    *object = static_cast<com::IClassFactory*>(this);
    return com::S_OK;
  }
  // The factory lives as long as the process.
  com::ULONG AddRef() override { return 2; }
  com::ULONG Release() override { return 1; }

  com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override {
    if (object == nullptr) return com::E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return com::CLASS_E_NOAGGREGATION;
    auto* reporter = new Reporter();
    const com::HRESULT result = reporter->QueryInterface(iid, object);
    reporter->Release();
    return result;
  }
  com::HRESULT LockServer(com::BOOL lock) override {
    if (lock) {
      ++serverLocks;
    } else if (serverLocks.load() > 0) {
      --serverLocks;
    }
    return com::S_OK;
  }
};

Factory& TheFactory() {
  static auto* factory = new Factory();
  return *factory;
}

}  // namespace

void Register() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  if (Shared().registered) return;
  if (com::SUCCEEDED(com::CoRegisterClassObject(usage_com::CLSID_UsageReporter, &TheFactory(),
                                                com::CLSCTX_INPROC_SERVER, 0, &Shared().cookie))) {
    Shared().registered = true;
  }
}

void Unregister() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  if (!Shared().registered) return;
  com::CoRevokeClassObject(Shared().cookie);
  Shared().registered = false;
}

bool IsRegistered() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return Shared().registered;
}

std::vector<Call> Calls() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  return Shared().calls;
}

void ClearCalls() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().calls.clear();
}

std::string Describe(const Call& call) {
  std::ostringstream line;
  line << call.method << '(';
  if (call.method == "StartSession") line << call.argument;
  for (std::size_t i = 0; i < call.record.size(); ++i) {
    if (i > 0) line << ", ";
    if (call.slotIsNull[i]) {
      line << "null";
    } else {
      line << '"' << call.record[i] << '"';
    }
  }
  line << ')';
  return line.str();
}

void SetCallLogFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().logFile = path;
}

bool FailMethod(const std::string& method, com::HRESULT result) {
  if (!IsKnownMethod(method)) return false;
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().faults[method] = result;
  return true;
}

void ClearFaults() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  Shared().faults.clear();
}

bool ApplyFaultSpec(const std::string& spec, std::string* error) {
  std::istringstream entries(spec);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    const std::string name = entry.substr(0, equals);
    com::HRESULT result = com::E_FAIL;
    if (equals != std::string::npos) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(entry.c_str() + equals + 1, &end, 0);
      if (end == entry.c_str() + equals + 1 || *end != '\0' || (value & 0x80000000ul) == 0) {
        if (error) *error = "not a failure HRESULT in '" + entry + "'";
        return false;
      }
      result = static_cast<com::HRESULT>(static_cast<std::uint32_t>(value));
    }
    if (!FailMethod(name, result)) {
      if (error) *error = "unknown method '" + name + "'";
      return false;
    }
  }
  return true;
}

int LiveObjects() { return liveObjects.load(); }

com::IClassFactory* ClassFactory() { return &TheFactory(); }

int ServerLocks() { return serverLocks.load(); }

}  // namespace usage
