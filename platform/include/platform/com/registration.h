// What a server does to be found: the registry entry of its ProgID (done by its installer on Windows), its
// running objects and its class factories. On POSIX all of it lives in one process-wide registry in the
// shared library brondel_com, so every module of the process sees the same entries.
#pragma once

#include <string>

#include "platform/com/guid.h"
#include "platform/com/types.h"
#include "platform/com/unknown.h"

namespace com {

// Registers or replaces the class id of a ProgID. Removing an unknown ProgID does nothing.
HRESULT RegisterProgID(LPCOLESTR progId, REFCLSID clsid);
void UnregisterProgID(LPCOLESTR progId);

// Makes `object` the running object of the class (held AddRef'ed until revoked; a later registration of the
// same class replaces it for GetActiveObject and gives MK_S_MONIKERALREADYREGISTERED, a success, where the first
// gives S_OK). *cookie names the registration. `flags` is kept for the
// signature's sake; every registration is strong.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
// Ends a registration and releases the object. E_INVALIDARG for an unknown cookie.
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);

// Makes `factory` the class factory of the class for the given contexts (held AddRef'ed until revoked).
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// How deep the calling thread's OLE and COM initialisation is: the number of successful initialise calls
// not yet balanced. For tests that check balance.
int OleInitializeDepth();
int CoInitializeDepth();

}  // namespace com
