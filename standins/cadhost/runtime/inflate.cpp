// Inflating raw deflate data (RFC 1951) into a buffer of a known size: stored, fixed and dynamic Huffman blocks.
// The host's own, so that both builds read partial menus the same way without a compression library (the
// Windows build has none). Every read is bounds-checked; data that is damaged, refers before its start or
// makes more or fewer bytes than recorded is refused.
#include "inflate.h"

#include <cstdint>

#include "cadhost/zip_package.h"

namespace cadhost {
namespace {

struct Damaged {};

constexpr int kMaxBits = 15;
constexpr int kMaxLengthCodes = 286;
constexpr int kMaxDistanceCodes = 30;
constexpr int kFixedLengthCodes = 288;

class BitReader {
 public:
  explicit BitReader(const std::string& in)
      : in_(reinterpret_cast<const unsigned char*>(in.data())), size_(in.size()) {}

  int Bits(int need) {
    std::uint32_t value = buffer_;
    while (count_ < need) {
      if (at_ >= size_) throw Damaged{};
      value |= static_cast<std::uint32_t>(in_[at_++]) << count_;
      count_ += 8;
    }
    buffer_ = value >> need;
    count_ -= need;
    return static_cast<int>(value & ((1u << need) - 1));
  }
  // A stored block starts at the next byte.
  void ToByte() {
    buffer_ = 0;
    count_ = 0;
  }
  unsigned char Byte() {
    if (at_ >= size_) throw Damaged{};
    return in_[at_++];
  }

 private:
  const unsigned char* in_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  short count[kMaxBits + 1];
  short symbol[kFixedLengthCodes];
};

// Builds h from the code lengths; 0 for a complete code, more for an incomplete one, less for one that is
// over-subscribed.
int Build(Huffman& h, const short* length, int n) {
  for (short& c : h.count) c = 0;
  for (int symbol = 0; symbol < n; ++symbol) ++h.count[length[symbol]];
  if (h.count[0] == n) return 0;
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left <<= 1;
    left -= h.count[len];
    if (left < 0) return left;
  }
  short offsets[kMaxBits + 1];
  offsets[1] = 0;
  for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = static_cast<short>(offsets[len] + h.count[len]);
  for (int symbol = 0; symbol < n; ++symbol) {
    if (length[symbol] != 0) h.symbol[offsets[length[symbol]]++] = static_cast<short>(symbol);
  }
  return left;
}

int Decode(BitReader& in, const Huffman& h) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    code |= in.Bits(1);
    const int count = h.count[len];
    if (code - count < first) return h.symbol[index + (code - first)];
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  throw Damaged{};
}

class Output {
 public:
  explicit Output(std::size_t size) : limit_(size) { bytes_.reserve(size); }
  void Put(char c) {
    if (bytes_.size() >= limit_) throw Damaged{};  // more than recorded
    bytes_.push_back(c);
  }
  void Copy(std::size_t distance, int length) {
    if (distance == 0 || distance > bytes_.size()) throw Damaged{};  // before the start
    for (int i = 0; i < length; ++i) Put(bytes_[bytes_.size() - distance]);
  }
  std::string& bytes() { return bytes_; }

 private:
  std::size_t limit_;
  std::string bytes_;
};

void Codes(BitReader& in, Output& out, const Huffman& lengths, const Huffman& distances) {
  static const short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const short kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const short kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,   25,
                                          33,   49,   65,   97,   129,  193,   257,   385,   513,  769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const short kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  for (;;) {
    int symbol = Decode(in, lengths);
    if (symbol < 256) {
      out.Put(static_cast<char>(symbol));
    } else if (symbol == 256) {
      return;
    } else {
      symbol -= 257;
      if (symbol >= 29) throw Damaged{};
      const int length = kLengthBase[symbol] + in.Bits(kLengthExtra[symbol]);
      symbol = Decode(in, distances);
      if (symbol >= kMaxDistanceCodes) throw Damaged{};
      const std::size_t distance = static_cast<std::size_t>(kDistanceBase[symbol]) +
                                   static_cast<std::size_t>(in.Bits(kDistanceExtra[symbol]));
      out.Copy(distance, length);
    }
  }
}

void Stored(BitReader& in, Output& out) {
  in.ToByte();
  // Little-endian 16-bit fields, read byte after byte (the operands of | are evaluated in no set order).
  const auto word = [&in] {
    const unsigned low = in.Byte();
    const unsigned high = in.Byte();
    return low | (high << 8);
  };
  const unsigned length = word();
  const unsigned complement = word();
  if (length != (~complement & 0xFFFFu)) throw Damaged{};
  for (unsigned i = 0; i < length; ++i) out.Put(static_cast<char>(in.Byte()));
}

void Fixed(BitReader& in, Output& out) {
  static const auto codes = [] {
    std::pair<Huffman, Huffman> built;
    short lengths[kFixedLengthCodes];
    int symbol = 0;
    for (; symbol < 144; ++symbol) lengths[symbol] = 8;
    for (; symbol < 256; ++symbol) lengths[symbol] = 9;
    for (; symbol < 280; ++symbol) lengths[symbol] = 7;
    for (; symbol < kFixedLengthCodes; ++symbol) lengths[symbol] = 8;
    Build(built.first, lengths, kFixedLengthCodes);
    for (symbol = 0; symbol < kMaxDistanceCodes; ++symbol) lengths[symbol] = 5;
    Build(built.second, lengths, kMaxDistanceCodes);
    return built;
  }();
  Codes(in, out, codes.first, codes.second);
}

void Dynamic(BitReader& in, Output& out) {
  static const short kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  const int lengthCount = in.Bits(5) + 257;
  const int distanceCount = in.Bits(5) + 1;
  const int codeCount = in.Bits(4) + 4;
  if (lengthCount > kMaxLengthCodes || distanceCount > kMaxDistanceCodes) throw Damaged{};
  short lengths[kMaxLengthCodes + kMaxDistanceCodes] = {};
  for (int i = 0; i < codeCount; ++i) lengths[kOrder[i]] = static_cast<short>(in.Bits(3));
  Huffman lengthCode, distanceCode;
  if (Build(lengthCode, lengths, 19) != 0) throw Damaged{};  // the code lengths' code must be complete
  int index = 0;
  while (index < lengthCount + distanceCount) {
    int symbol = Decode(in, lengthCode);
    if (symbol < 16) {
      lengths[index++] = static_cast<short>(symbol);
      continue;
    }
    short repeated = 0;
    if (symbol == 16) {
      if (index == 0) throw Damaged{};  // nothing to repeat
      repeated = lengths[index - 1];
      symbol = 3 + in.Bits(2);
    } else if (symbol == 17) {
      symbol = 3 + in.Bits(3);
    } else {
      symbol = 11 + in.Bits(7);
    }
    if (index + symbol > lengthCount + distanceCount) throw Damaged{};
    while (symbol-- > 0) lengths[index++] = repeated;
  }
  if (lengths[256] == 0) throw Damaged{};  // no end-of-block code
  // An incomplete code is allowed only for a single code.
  int left = Build(lengthCode, lengths, lengthCount);
  if (left < 0 || (left > 0 && lengthCount - lengthCode.count[0] != 1)) throw Damaged{};
  left = Build(distanceCode, lengths + lengthCount, distanceCount);
  if (left < 0 || (left > 0 && distanceCount - distanceCode.count[0] != 1)) throw Damaged{};
  Codes(in, out, lengthCode, distanceCode);
}

}  // namespace

std::string InflateEntry(const std::string& packed, std::size_t size, const std::string& name) {
  try {
    BitReader in(packed);
    Output out(size);
    bool last = false;
    while (!last) {
      last = in.Bits(1) != 0;
      switch (in.Bits(2)) {
        case 0: Stored(in, out); break;
        case 1: Fixed(in, out); break;
        case 2: Dynamic(in, out); break;
        default: throw Damaged{};
      }
    }
    if (out.bytes().size() != size) throw Damaged{};
    return std::move(out.bytes());
  } catch (const Damaged&) {
    throw ZipError(name + " in the zip package is damaged");
  }
}

}  // namespace cadhost
