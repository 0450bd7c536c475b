// The table of live global memory blocks, shared by the memory and clipboard calls.
#pragma once

#include "platform/win/types.h"

namespace win::blocks {

// True when handle is a block from GlobalAlloc not yet freed.
bool IsLive(HGLOBAL handle);

}  // namespace win::blocks
