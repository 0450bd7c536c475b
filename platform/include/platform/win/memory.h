// Global memory blocks: movable blocks reached through a handle, locked to get their address.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace win {

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// A new block of `bytes` bytes (0 allowed), zero-filled with GMEM_ZEROINIT. Every block here is movable: the
// handle is not the address, even with GMEM_FIXED, so callers always lock. Null with ERROR_NOT_ENOUGH_MEMORY
// when out of memory.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);

// The block's address; each lock counts and needs its GlobalUnlock. Null with ERROR_INVALID_HANDLE for a
// handle that is not a live block.
void* GlobalLock(HGLOBAL block);

// Drops one lock. Returns nonzero while the block stays locked; 0 when it is now unlocked (last error
// ERROR_SUCCESS), or when it was not locked (ERROR_NOT_LOCKED) or is no block (ERROR_INVALID_HANDLE).
BOOL GlobalUnlock(HGLOBAL block);

// Frees a block, locked or not. Returns null on success, the handle itself with ERROR_INVALID_HANDLE when it
// is not a live block (nothing is freed then). A block placed on the clipboard belongs to the clipboard and
// must not be freed by its former owner.
HGLOBAL GlobalFree(HGLOBAL block);

// The block's size in bytes as allocated; 0 with ERROR_INVALID_HANDLE for a handle that is not a live block.
std::size_t GlobalSize(HGLOBAL block);

}  // namespace win
