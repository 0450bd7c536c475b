// The host application's heap. Blocks that pass between the host and modules come from here.
#pragma once

#include <cstddef>

namespace acad {

// A block of at least `bytes` bytes (0 allowed), or null when the heap refuses.
void* acad_malloc(std::size_t bytes);

// Resizes a block from this heap (null: as acad_malloc), keeping its contents up to the smaller size. Null when
// the heap refuses; the old block then stays allocated and unchanged.
void* acad_realloc(void* block, std::size_t bytes);

// Frees a block from this heap; null is ignored.
void acad_free(void* block);

}  // namespace acad
