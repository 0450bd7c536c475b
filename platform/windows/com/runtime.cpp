// Finding and starting COM objects on Win32, and the counted initialisation: ole32 and oleaut32 do the work;
// the port's depth counters (and its rule that unbalanced uninitialise calls do nothing) sit in front.
#include "platform/com/registration.h"
#include "platform/com/runtime.h"

#include "ole32.h"

namespace com {
namespace {

thread_local int coDepth = 0;
thread_local int oleDepth = 0;

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  *clsid = GUID_NULL;
  if (progId == nullptr) return CO_E_CLASSSTRING;
  return ::CLSIDFromProgID(native::Text(progId), reinterpret_cast<::CLSID*>(clsid));
}

HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object) {
  ::IUnknown* found = nullptr;
  const HRESULT hr = ::GetActiveObject(native::Guid(clsid), static_cast<::PVOID>(reserved), &found);
  if (object != nullptr) *object = reinterpret_cast<IUnknown*>(found);
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  return ::CoCreateInstance(native::Guid(clsid), native::Unknown(outer), context, native::Guid(iid), object);
}

HRESULT OleRun(IUnknown* object) {
  if (object == nullptr) return E_INVALIDARG;
  return ::OleRun(native::Unknown(object));
}

HRESULT CoInitialize(void* reserved) {
  const HRESULT hr = ::CoInitialize(reserved);
  if (SUCCEEDED(hr)) ++coDepth;
  return hr;
}

void CoUninitialize() {
  if (coDepth == 0) return;
  --coDepth;
  ::CoUninitialize();
}

HRESULT OleInitialize(void* reserved) {
  const HRESULT hr = ::OleInitialize(reserved);
  if (SUCCEEDED(hr)) {
    ++oleDepth;
    ++coDepth;  // OLE initialises COM too, and OleUninitialize uninitialises it
  }
  return hr;
}

void OleUninitialize() {
  if (oleDepth == 0) return;
  --oleDepth;
  --coDepth;
  ::OleUninitialize();
}

int OleInitializeDepth() { return oleDepth; }

int CoInitializeDepth() { return coDepth; }

}  // namespace com
