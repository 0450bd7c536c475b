// Finding and starting COM objects, and the per-thread COM/OLE initialisation.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/types.h"
#include "platform/com/unknown.h"

namespace com {

// Class id registered for a ProgID ("VexoComSrv.Vexor"); names compare without regard to ASCII case.
// S_OK, or CO_E_CLASSSTRING when the ProgID is not registered (*clsid is then GUID_NULL) or the text is null.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

// The running object registered for the class (RegisterActiveObject). S_OK with an AddRef'ed IUnknown, or
// MK_E_UNAVAILABLE (and *object null) when no such object runs. `reserved` must be null.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

// A new instance from the class factory registered for the class with a context that overlaps `context`
// (CoRegisterClassObject). REGDB_E_CLASSNOTREG when there is none; otherwise the factory's result.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Puts an object into its running state: objects that offer IRunnableObject are run; others already run.
// E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);

// Per-thread initialisation, counted: the first call of a thread gives S_OK, every further call S_FALSE,
// and each successful call must be balanced by one uninitialise call. Uninitialising more often than
// initialising does nothing.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

}  // namespace com
