// The host's own inflater against zlib's deflate: every kind of block zlib writes, and data that is damaged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "../../standins/cadhost/runtime/inflate.h"
#include "cadhost/zip_package.h"

namespace {

// Raw deflate data (no zlib header), as a zip entry holds it.
std::string Deflate(const std::string& data, int level, int strategy) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string Sample() {
  // Text with repeats near and far (lengths up to 258, distances up to 32 KiB), then bytes of every value.
  std::string data;
  for (int i = 0; i < 3000; ++i) {
    data += "<MenuMacro UID=\"MM_" + std::to_string(i % 97) + "\">^C^C_BronSIL</MenuMacro>\n";
  }
  unsigned seed = 12345;
  for (int i = 0; i < 70000; ++i) {
    seed = seed * 1103515245u + 12345u;
    data.push_back(static_cast<char>((seed >> 16) & 0xFF));
  }
  return data;
}

TEST(Inflate, ReadsWhatZlibWritesWithEveryBlockKind) {
  const std::string data = Sample();
  const struct {
    int level;
    int strategy;
  } cases[] = {{0, Z_DEFAULT_STRATEGY},  // stored blocks
               {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY},
               {6, Z_FIXED},  // fixed Huffman codes
               {6, Z_HUFFMAN_ONLY}, {6, Z_RLE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " strategy " << c.strategy);
    EXPECT_EQ(cadhost::InflateEntry(Deflate(data, c.level, c.strategy), data.size(), "entry"), data);
  }
  EXPECT_EQ(cadhost::InflateEntry(Deflate("", 6, Z_DEFAULT_STRATEGY), 0, "empty"), "");
  EXPECT_EQ(cadhost::InflateEntry(Deflate("a", 6, Z_FIXED), 1, "one"), "a");
}

TEST(Inflate, RefusesDamagedDataAndAnotherSize) {
  const std::string data = Sample();
  const std::string packed = Deflate(data, 6, Z_DEFAULT_STRATEGY);
  const struct {
    std::string packed;
    std::size_t size;
    const char* what;
  } cases[] = {
      {packed.substr(0, packed.size() / 2), data.size(), "cut short"},
      {packed, data.size() - 1, "longer than recorded"},
      {packed, data.size() + 1, "shorter than recorded"},
      {std::string("\x07", 1), 0, "block type 3"},
      {std::string("\x01\x05\x00\x00\x00", 5), 5, "stored length without its complement"},
      // A fixed block whose first code copies from before the start: length 3, distance 1.
      {std::string("\x03\x02", 2), 3, "refers before the start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      cadhost::InflateEntry(c.packed, c.size, "MenuGroup.cui");
      ADD_FAILURE() << "accepted";
    } catch (const cadhost::ZipError& error) {
      EXPECT_STREQ(error.what(), "MenuGroup.cui in the zip package is damaged");
    }
  }
  // A flipped byte in the middle either fails or decodes to something else; it never passes as the original.
  std::string flipped = packed;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
  try {
    EXPECT_NE(cadhost::InflateEntry(flipped, data.size(), "MenuGroup.cui"), data);
  } catch (const cadhost::ZipError&) {
  }
}

}  // namespace
