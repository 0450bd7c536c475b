// MD5 message digests (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>

namespace support {

struct Md5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];  // processed bits, low word first
  unsigned char buffer[64];
};

void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const void* input, std::size_t length);
// Writes the 16 digest bytes and clears the whole context.
void Md5Final(unsigned char digest[16], Md5Context* context);

// The digest of length bytes of input.
void Md5Digest(unsigned char digest[16], const void* input, std::size_t length);

// The digest as 32 upper-case hexadecimal digits and a terminator. Returns 0; -1 (output untouched) when output
// or input is missing or outputSize is 32 or less.
int Md5HexDigest(char* output, std::size_t outputSize, const void* input, std::size_t length);

}  // namespace support
