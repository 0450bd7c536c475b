// The base interfaces. An interface is a class of pure virtual methods; objects are reference counted:
// every interface pointer handed out has been AddRef'ed and is released once by its receiver.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/types.h"

namespace com {

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IRunnableObject{0x00000126, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Slots 1-3 of every interface. QueryInterface sets *object (AddRef'ed) and gives S_OK, or sets it to null
// and gives E_NOINTERFACE. AddRef and Release return the new count (for diagnostics only).
class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are destroyed by their own Release, never through an interface
};

// Slots 4-7 of an automation (dual) interface. Our clients call the methods behind these slots directly,
// so servers may answer these four with E_NOTIMPL.
class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, void** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, void* params, void* result,
                         void* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

// Makes instances of one class (CoCreateInstance). Aggregation is not supported by our servers:
// a non-null outer gives CLASS_E_NOAGGREGATION.
class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// An object that must be put into its running state before use (OleRun).
class IRunnableObject : public IUnknown {
 public:
  virtual HRESULT GetRunningClass(CLSID* clsid) = 0;
  virtual HRESULT Run(void* bindContext) = 0;
  virtual BOOL IsRunning() = 0;
  virtual HRESULT LockRunning(BOOL lock, BOOL lastUnlockCloses) = 0;
  virtual HRESULT SetContainedObject(BOOL contained) = 0;

 protected:
  ~IRunnableObject() = default;
};

}  // namespace com
