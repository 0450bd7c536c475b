/*
 * Allocates and frees length-prefixed UTF-16 strings. Each BSTR points just past a 4-byte byte
 * count and is followed by a zero character, so it reads as a zero-terminated string while its
 * length stays known even with embedded zeros. SysFreeString and the length calls step back to
 * that prefix, so they only take pointers these allocators returned.
 */
#include "platform/com/bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace com {
namespace {

// Layout of one allocation: [4-byte length in bytes][characters][zero character].
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* Prefix(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
  // Lengths whose byte count does not fit the prefix are refused.
  if (length > (UINT32_MAX - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
  // Prefix, characters and terminator in one block: with 2-byte OLECHAR, length 3 gives 6 bytes
  // and a 4 + 6 + 2 = 12-byte block.
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, kPrefix);
  BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
  // A null text gives a zero-filled string of the requested length.
  if (text)
    std::memcpy(result, text, bytes);
  else
    std::memset(result, 0, bytes);
  // The terminator lies after the counted characters and is not in the byte count.
  result[length] = 0;
  return result;
}

BSTR SysAllocString(LPCOLESTR text) {
  // Null gives null, not an empty string.
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  // The block starts at the prefix, not at the characters; null is ignored.
  if (text) std::free(Prefix(text));
}

UINT SysStringByteLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, Prefix(text), kPrefix);
  return bytes;
}

// Characters are bytes over 2 for 2-byte OLECHAR; null gives 0.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

}  // namespace com
