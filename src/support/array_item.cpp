/*
 * Appends one fixed-size item to a malloc-family array, growing it by exactly one item per call.
 */
#include <cstdlib>
#include <cstring>

#include "support/utilities.h"

namespace support {

int AppendArrayItem(void** array, int* count, int itemSize, const void* item) {
  if (array == nullptr || count == nullptr || item == nullptr || itemSize <= 0 || *count < 0) return -1;
  // Bytes already in use, for example 3 items of 8 bytes give 24, so the new item is copied to
  // offset 24 of a 32-byte block.
  const std::size_t used = static_cast<std::size_t>(*count) * static_cast<std::size_t>(itemSize);
  void* grown = std::realloc(*array, used + static_cast<std::size_t>(itemSize));
  // When realloc fails the old block is untouched, so *array and *count stay as they were.
  if (grown == nullptr) return -2;
  std::memcpy(static_cast<char*>(grown) + used, item, static_cast<std::size_t>(itemSize));
  *array = grown;
  ++*count;
  return 0;
}

}  // namespace support
