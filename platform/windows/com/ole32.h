// <windows.h> and the OLE headers for the Win32 side of the COM port, included by its .cpp files only after
// the port's own headers (Win32 defines S_OK, E_FAIL, FAILED, ... as macros with the same values). The port's
// interfaces have the system's layout (one vtable of the same slots), so their pointers convert.
#pragma once

#include "platform/com.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>

namespace com::native {

inline ::IUnknown* Unknown(com::IUnknown* object) { return reinterpret_cast<::IUnknown*>(object); }
inline const ::GUID& Guid(const com::GUID& guid) { return reinterpret_cast<const ::GUID&>(guid); }
inline ::LPCOLESTR Text(com::LPCOLESTR text) { return reinterpret_cast<::LPCOLESTR>(text); }

}  // namespace com::native
