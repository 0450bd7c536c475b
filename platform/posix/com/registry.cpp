// The process-wide registry behind CLSIDFromProgID, GetActiveObject and CoCreateInstance. It lives in this
// shared library only, so the plug-in and the stand-ins loaded into one process share it.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/registration.h"
#include "platform/com/runtime.h"

namespace com {
namespace {

struct Entry {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;
  DWORD context;  // class factories only
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, CLSID> progIds;  // key: ProgID folded to lower case
  std::vector<Entry> running;            // newest last
  std::vector<Entry> factories;          // newest last
  DWORD nextCookie = 1;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: modules may revoke during process exit
  return *registry;
}

// ProgIDs are ASCII; anything else cannot match a registered one.
bool FoldProgId(LPCOLESTR progId, std::string* key) {
  if (!progId) return false;
  key->clear();
  for (LPCOLESTR p = progId; *p; ++p) {
    if (*p > 0x7F) return false;
    key->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  }
  return !key->empty();
}

// Removes the entry with the cookie and gives back its object (to release outside the lock), or null.
IUnknown* TakeEntry(std::vector<Entry>& entries, DWORD cookie) {
  auto it = std::find_if(entries.begin(), entries.end(), [cookie](const Entry& e) { return e.cookie == cookie; });
  if (it == entries.end()) return nullptr;
  IUnknown* object = it->object;
  entries.erase(it);
  return object;
}

// Static TLS: this library comes with modules loaded after the program started, and a dynamic TLS block is what
// the sanitizer runtime of GCC 12 and clang 14 sometimes misreads at exit (see qbase640.cpp).
__attribute__((tls_model("initial-exec"))) thread_local int oleDepth = 0;
__attribute__((tls_model("initial-exec"))) thread_local int coDepth = 0;

}  // namespace

HRESULT RegisterProgID(LPCOLESTR progId, REFCLSID clsid) {
  std::string key;
  if (!FoldProgId(progId, &key)) return E_INVALIDARG;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.progIds[key] = clsid;
  return S_OK;
}

void UnregisterProgID(LPCOLESTR progId) {
  std::string key;
  if (!FoldProgId(progId, &key)) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.progIds.erase(key);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  std::string key;
  if (!FoldProgId(progId, &key)) return CO_E_CLASSSTRING;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.progIds.find(key);
  if (it == r.progIds.end()) return CO_E_CLASSSTRING;
  *clsid = it->second;
  return S_OK;
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD /*flags*/, DWORD* cookie) {
  if (!object || !cookie) return E_INVALIDARG;
  object->AddRef();
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  *cookie = r.nextCookie++;
  bool alreadyRunning = false;
  for (const Entry& entry : r.running) alreadyRunning = alreadyRunning || entry.clsid == clsid;
  r.running.push_back(Entry{*cookie, clsid, object, 0});
  // Registered all the same, with the success code that says so, as Windows does.
  return alreadyRunning ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void* /*reserved*/) {
  IUnknown* object;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    object = TakeEntry(r.running, cookie);
  }
  if (!object) return E_INVALIDARG;
  object->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void* /*reserved*/, IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.running.rbegin(); it != r.running.rend(); ++it) {
    if (it->clsid == clsid) {
      it->object->AddRef();
      *object = it->object;
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD /*flags*/, DWORD* cookie) {
  if (!factory || !cookie) return E_INVALIDARG;
  factory->AddRef();
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  *cookie = r.nextCookie++;
  r.factories.push_back(Entry{*cookie, clsid, factory, context});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    factory = TakeEntry(r.factories, cookie);
  }
  if (!factory) return E_INVALIDARG;
  factory->Release();
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IUnknown* factory = nullptr;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.factories.rbegin(); it != r.factories.rend(); ++it) {
      if (it->clsid == clsid && (it->context & context) != 0) {
        factory = it->object;
        factory->AddRef();
        break;
      }
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  // The factory is called outside the lock: it may register or look up objects itself.
  IClassFactory* classFactory = nullptr;
  HRESULT hr = factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&classFactory));
  factory->Release();
  if (FAILED(hr) || !classFactory) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = classFactory->CreateInstance(outer, iid, object);
  classFactory->Release();
  return hr;
}

HRESULT OleRun(IUnknown* object) {
  if (!object) return E_INVALIDARG;
  IRunnableObject* runnable = nullptr;
  if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) || !runnable)
    return S_OK;
  HRESULT hr = runnable->Run(nullptr);
  runnable->Release();
  return hr;
}

HRESULT CoInitialize(void* /*reserved*/) { return coDepth++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (coDepth > 0) --coDepth;
}

HRESULT OleInitialize(void* reserved) {
  // OLE initialisation includes COM's, as on Windows.
  CoInitialize(reserved);
  return oleDepth++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (oleDepth == 0) return;
  --oleDepth;
  CoUninitialize();
}

int OleInitializeDepth() { return oleDepth; }
int CoInitializeDepth() { return coDepth; }

}  // namespace com
