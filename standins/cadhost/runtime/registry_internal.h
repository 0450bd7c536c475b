// Pieces of the runtime that the registry and the application list share.
#pragma once

#include "platform/acad/registry.h"
#include "cadhost/registry_view.h"

namespace cadhost::detail {

// The dynamic linker object placed in the system registry (owned by it).
acad::AcRxDynamicLinker* NewDynamicLinker();

}  // namespace cadhost::detail
