// MD5 as RFC 1321 defines it, written for speed: whole 64-byte blocks are hashed straight from the input, the
// rounds are unrolled, and the auxiliary functions use the forms with the fewest dependent steps.
#include "support/md5.h"

#include <cstdio>
#include <cstring>

namespace support {
namespace {

// Reads a 32-bit word least significant byte first, as MD5 requires, whatever the host's byte
// order; reading single bytes also needs no alignment of p.
inline std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The inverse of Load32; used for the bit count and the digest words.
inline void Store32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// Every call here passes s from 4 to 23, so neither shift reaches 32.
inline std::uint32_t Rotate(std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

// Takes each bit from y where x has a 1 and from z where x has a 0: x=1 gives z^(y^z) = y, x=0
// gives z.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// a becomes b plus the rotation by s of the mod-2^32 sum of a, the round function, the message
// word and the constant; it expands to two statements, so it is only used as a whole statement.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  (a) += f((b), (c), (d)) + (x) + (t);   \
  (a) = Rotate((a), (s)) + (b)
// G(b, c, d) = (b & d) | (c & ~d): the two halves never overlap, so they are added one by one.
#define MD5_STEP_G(a, b, c, d, x, t, s) \
  (a) += (x) + (t) + (~(d) & (c));      \
  (a) += (b) & (d);                     \
  (a) = Rotate((a), (s)) + (b)

// Transforms the state by `blocks` consecutive 64-byte blocks.
void Transform(std::uint32_t state[4], const unsigned char* data, std::size_t blocks) {
  // The working variables stay in locals across all blocks and are written back to state once at
  // the end.
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, data += 64) {
    // The block's sixteen little-endian words; each round reads all of them, each in its own
    // order.
    const std::uint32_t x0 = Load32(data), x1 = Load32(data + 4), x2 = Load32(data + 8), x3 = Load32(data + 12),
                        x4 = Load32(data + 16), x5 = Load32(data + 20), x6 = Load32(data + 24),
                        x7 = Load32(data + 28), x8 = Load32(data + 32), x9 = Load32(data + 36),
                        x10 = Load32(data + 40), x11 = Load32(data + 44), x12 = Load32(data + 48),
                        x13 = Load32(data + 52), x14 = Load32(data + 56), x15 = Load32(data + 60);
    // Kept so that the block's result can be added onto the state it started from.
    const std::uint32_t aa = a, bb = b, cc = c, dd = d;

    // Round 1 takes the words in order; the target of each step cycles a, d, c, b, so every four
    // steps update each variable once.
    MD5_STEP(MD5_F, a, b, c, d, x0, 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, x1, 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, x2, 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, x3, 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, x4, 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, x5, 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, x6, 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, x7, 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, x8, 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, x9, 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, x10, 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, x11, 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, x12, 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, x13, 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, x14, 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, x15, 0x49b40821, 22);

    // Round 2 starts at x1 and steps by 5 mod 16: 1, 6, 11, 0, 5 and so on.
    MD5_STEP_G(a, b, c, d, x1, 0xf61e2562, 5);
    MD5_STEP_G(d, a, b, c, x6, 0xc040b340, 9);
    MD5_STEP_G(c, d, a, b, x11, 0x265e5a51, 14);
    MD5_STEP_G(b, c, d, a, x0, 0xe9b6c7aa, 20);
    MD5_STEP_G(a, b, c, d, x5, 0xd62f105d, 5);
    MD5_STEP_G(d, a, b, c, x10, 0x02441453, 9);
    MD5_STEP_G(c, d, a, b, x15, 0xd8a1e681, 14);
    MD5_STEP_G(b, c, d, a, x4, 0xe7d3fbc8, 20);
    MD5_STEP_G(a, b, c, d, x9, 0x21e1cde6, 5);
    MD5_STEP_G(d, a, b, c, x14, 0xc33707d6, 9);
    MD5_STEP_G(c, d, a, b, x3, 0xf4d50d87, 14);
    MD5_STEP_G(b, c, d, a, x8, 0x455a14ed, 20);
    MD5_STEP_G(a, b, c, d, x13, 0xa9e3e905, 5);
    MD5_STEP_G(d, a, b, c, x2, 0xfcefa3f8, 9);
    MD5_STEP_G(c, d, a, b, x7, 0x676f02d9, 14);
    MD5_STEP_G(b, c, d, a, x12, 0x8d2a4c8a, 20);

    // Round 3 starts at x5 and steps by 3 mod 16: 5, 8, 11, 14, 1 and so on.
    MD5_STEP(MD5_H, a, b, c, d, x5, 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, x8, 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, x11, 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, x14, 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, x1, 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, x4, 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, x7, 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, x10, 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, x13, 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, x0, 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, x3, 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, x6, 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, x9, 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, x12, 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, x15, 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, x2, 0xc4ac5665, 23);

    // Round 4 starts at x0 and steps by 7 mod 16: 0, 7, 14, 5, 12 and so on.
    MD5_STEP(MD5_I, a, b, c, d, x0, 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, x7, 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, x14, 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, x5, 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, x12, 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, x3, 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, x10, 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, x1, 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x8, 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, x15, 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, x6, 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, x13, 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x4, 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, x11, 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, x2, 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, x9, 0xeb86d391, 21);

    // The block's output is its input state plus the rounds' result, each word mod 2^32.
    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_F
#undef MD5_H
#undef MD5_I
#undef MD5_STEP
#undef MD5_STEP_G

}  // namespace

void Md5Init(Md5Context* context) {
  // The initial chaining values of RFC 1321; count and buffer start at zero, so the first
  // Md5Update finds nothing buffered.
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->count[0] = context->count[1] = 0;
  std::memset(context->buffer, 0, sizeof context->buffer);
}

void Md5Update(Md5Context* context, const void* input, std::size_t length) {
  if (length == 0) return;
  const auto* bytes = static_cast<const unsigned char*>(input);
  // Bytes already waiting in buffer: the bit count divided by 8, mod 64; it is read before the
  // count is raised below.
  std::size_t buffered = (context->count[0] >> 3) & 0x3F;
  // The two count words form one 64-bit bit count, low word first, so the sum carries from the low
  // word into the high one.
  const std::uint64_t bits = (static_cast<std::uint64_t>(context->count[1]) << 32 | context->count[0]) +
                             (static_cast<std::uint64_t>(length) << 3);
  context->count[0] = static_cast<std::uint32_t>(bits);
  context->count[1] = static_cast<std::uint32_t>(bits >> 32);

  // With 60 bytes buffered and length 10, room is 4: those 4 bytes fill the buffer, it is
  // transformed, and the other 6 reach the tail copy below.
  if (buffered > 0) {
    const std::size_t room = 64 - buffered;
    // Too few bytes to complete the block: they only join the buffer.
    if (length < room) {
      std::memcpy(context->buffer + buffered, bytes, length);
      return;
    }
    std::memcpy(context->buffer + buffered, bytes, room);
    Transform(context->state, context->buffer, 1);
    bytes += room;
    length -= room;
  }
  if (length >= 64) {
    // Whole blocks are hashed straight from input without copying; 150 bytes hash 2 blocks, skip
    // 128 and leave 22.
    Transform(context->state, bytes, length / 64);
    bytes += length & ~static_cast<std::size_t>(63);
    length &= 63;
  }
  // The remainder, under 64 bytes, goes to the buffer's start, which is empty at this point.
  if (length > 0) std::memcpy(context->buffer, bytes, length);
}

void Md5Final(unsigned char digest[16], Md5Context* context) {
  unsigned char bitCount[8];
  // The count is captured before padding, because the padding's own Md5Update raises it.
  Store32(bitCount, context->count[0]);
  Store32(bitCount + 4, context->count[1]);
  const std::size_t buffered = (context->count[0] >> 3) & 0x3F;
  // Pads to byte 56 of a block so the 8-byte count ends it exactly: 0 buffered pads 56, 55 pads 1,
  // 56 pads 64 (one extra block).
  const std::size_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
  // A single 1 bit and then zeros; the array's other 63 bytes are zero-initialised.
  static const unsigned char kPadding[64] = {0x80};
  Md5Update(context, kPadding, padding);
  Md5Update(context, bitCount, 8);
  // The digest is the four state words, each little-endian, state[0] first.
  for (int i = 0; i < 4; ++i) Store32(digest + 4 * i, context->state[i]);
  std::memset(context, 0, sizeof *context);
}

void Md5Digest(unsigned char digest[16], const void* input, std::size_t length) {
  Md5Context context;
  Md5Init(&context);
  Md5Update(&context, input, length);
  Md5Final(digest, &context);
}

int Md5HexDigest(char* output, std::size_t outputSize, const void* input, std::size_t length) {
  if (output == nullptr || outputSize <= 32 || input == nullptr) return -1;
  output[0] = '\0';
  unsigned char digest[16];
  Md5Digest(digest, input, length);
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    // High nibble first: a byte 0x3A becomes "3A".
    output[2 * i] = kDigits[digest[i] >> 4];
    output[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  output[32] = '\0';
  return 0;
}

}  // namespace support
