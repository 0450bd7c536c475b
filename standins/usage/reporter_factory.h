// The reporter's class factory and what keeps its server in memory, for the in-process COM server DLL of the
// Windows build (server/), which hands the factory to COM itself instead of registering it in the process.
#pragma once

#include "platform/com/unknown.h"

namespace usage {

// The one factory of the process; it lives as long as the process.
com::IClassFactory* ClassFactory();
// LockServer(TRUE) calls not yet undone by LockServer(FALSE).
int ServerLocks();

}  // namespace usage
