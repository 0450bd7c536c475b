// The usage reporter's class factory and objects, and the record of their calls.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "platform/com.h"
#include "platform/fault_switchboard.h"
#include "platform/unicode/utf16.h"
#include "platform/usage_com.h"
#include "reporter_factory.h"
#include "usage/control.h"

namespace usage {
namespace {

// Shared by every reporter and by the control functions below; its one mutex guards the call list,
// the log path, the class-object cookie and the registered flag.
struct State {
  std::mutex mutex;
  std::vector<Call> calls;
  std::string logFile;
  com::DWORD cookie = 0;
  bool registered = false;
};

State& Shared() {
  // Allocated once and never deleted, so no destructor runs at process exit and a call that
  // arrives late still finds it.
  static auto* state = new State();
  return *state;
}

// The method table is what COM calls (Windows' own COM too): a virtual destructor declared in the interface
// would take table slots in front of the methods that follow it.
static_assert(!std::has_virtual_destructor_v<usage_com::IUsageReporter> &&
                  !std::has_virtual_destructor_v<com::IRunnableObject>,
              "COM interfaces have no virtual destructor");

// Counts reporters made and not yet released to zero. Together with serverLocks, it is what
// LiveObjects and ServerLocks report.
std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};

faults::Group& Switches() {
  // One switch name for each reporter method, plus Run and QueryInterface; FaultOf passes these
  // names to Hits.
  static faults::Group group("usage", {"StartSession", "ReservedMethod2", "ReportInstallation", "ReservedMethod4",
                                       "EndSession", "Run", "QueryInterface"});
  return group;
}

// A switch's value as a failure HRESULT (decimal or 0x hex); nothing for another text or a success code.
std::optional<com::HRESULT> FailureOf(const std::string& value) {
  const std::optional<std::uint32_t> code = faults::ReadCode(value);
  // The top bit marks a failure HRESULT: 0x80000000 and above pass, while 0 or 1 gives nothing.
  if (!code || (*code & 0x80000000u) == 0) return std::nullopt;
  return static_cast<com::HRESULT>(*code);
}

// Counts one call of `method`: the failure it answers when its switch fires (E_FAIL unless the switch says),
// else S_OK.
com::HRESULT FaultOf(std::string_view method) {
  std::string value;
  // Hits also writes the switch's value. An empty value makes FailureOf give nothing, so the call
  // answers E_FAIL.
  if (!Switches().Hits(method, {}, &value)) return com::S_OK;
  return FailureOf(value).value_or(com::E_FAIL);
}

// The whole length: a zero inside a slot is part of what the reporter was handed.
std::string Utf8Of(com::BSTR text) {
  // SysStringLen gives the length stored with the BSTR, so the view does not stop at the first
  // zero.
  return unicode::Utf8FromUtf16(std::u16string_view(text, com::SysStringLen(text)));
}

// Records the call and answers the method's fault, if one is set.
com::HRESULT Record(Call call) {
  // The fault is decided before the lock is taken, and the call is recorded whether or not it
  // fails.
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

// Serves two interfaces from one object with one reference count; the creator holds the first
// reference.
class Reporter final : public usage_com::IUsageReporter, public com::IRunnableObject {
 public:
  Reporter() { ++liveObjects; }

  com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
    if (object == nullptr) return com::E_POINTER;
    *object = nullptr;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) {
      *object = static_cast<usage_com::IUsageReporter*>(this);
    } else if (iid == usage_com::IID_IUsageReporter) {
      // A fired QueryInterface switch refuses only IID_IUsageReporter, as E_NOINTERFACE whatever
      // code the switch holds. IUnknown and IDispatch still succeed on the same pointer.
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
    // The count this decrement produced decides deletion; re-reading references_ could see another
    // thread's change.
    const com::ULONG left = --references_;
    if (left == 0) {
      --liveObjects;
      // The destructor is private, so Release reaching zero is the only way a reporter ends.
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
    // slotIsNull keeps a null slot apart from an empty text, so Describe prints null for it
    // instead of quotes.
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
    // A fired Run switch answers its failure and leaves running_ false, so IsRunning keeps
    // reporting 0.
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
  // Starts at 1 for the creator: CreateInstance drops that reference once QueryInterface has added
  // the caller's.
  std::atomic<com::ULONG> references_{1};
  bool running_ = false;
};

// Stateless: each CreateInstance makes a fresh Reporter, and AddRef and Release return fixed
// numbers without counting.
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
    // For IID_IUsageReporter, QueryInterface lifts the count to 2 and Release leaves the caller's
    // 1. For an unknown iid, QueryInterface fails and Release drops 1 to 0, deleting the reporter.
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
  // Registering twice does nothing. A failed registration leaves registered false, so a later call
  // tries again.
  if (Shared().registered) return;
  if (com::SUCCEEDED(com::CoRegisterClassObject(usage_com::CLSID_UsageReporter, &TheFactory(),
                                                com::CLSCTX_INPROC_SERVER, 0, &Shared().cookie))) {
    Shared().registered = true;
  }
}

void Unregister() {
  std::lock_guard<std::mutex> lock(Shared().mutex);
  if (!Shared().registered) return;
  // The revoke's result is not checked; the reporter counts as unregistered either way.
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
  // StartSession with mode 3 gives StartSession(3); ReportInstallation with slots "a" and null
  // gives ReportInstallation("a", null).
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

bool SetFaultSwitches(const std::string& list, std::string* error) {
  faults::Group& group = Switches();
  // Cleared first, and again on any refusal, so a rejected list leaves no switch of the group set.
  group.Clear();
  std::vector<faults::Switch> items;
  std::string why;
  bool fine = faults::ParseList(list, &items, &why);
  for (auto item = items.begin(); fine && item != items.end(); ++item) {
    // Switches of other groups in the list are skipped, not refused.
    if (item->group != group.name()) continue;
    // A value must be empty or a failure HRESULT, since FaultOf could answer nothing else.
    if (!item->value.empty() && !FailureOf(item->value)) {
      why = "\"" + faults::Describe(*item) + "\": the value is not a failure HRESULT";
      fine = false;
    } else {
      fine = group.Set(*item, &why);
    }
  }
  if (!fine) {
    group.Clear();
    if (error != nullptr) *error = std::string(faults::kVariable) + ": " + why;
  }
  return fine;
}

int LiveObjects() { return liveObjects.load(); }

com::IClassFactory* ClassFactory() { return &TheFactory(); }

int ServerLocks() { return serverLocks.load(); }

}  // namespace usage
