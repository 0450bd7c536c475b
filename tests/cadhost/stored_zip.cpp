#include "stored_zip.h"

#include <cstdint>

// zlib's CRC-32 where zlib is there (the Linux build), an independent check of the host's own; the Windows
// build has no zlib and computes it here.
#if __has_include(<zlib.h>)
#include <zlib.h>
#define CADHOST_TEST_HAS_ZLIB 1
#endif

namespace cadhost_test {
namespace {

std::uint32_t Crc32(const std::string& bytes) {
#if defined(CADHOST_TEST_HAS_ZLIB)
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
#else
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
#endif
}

void Put(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string StoredZip(const ZipEntries& entries) {
  std::string local, directory;
  for (const auto& [name, bytes] : entries) {
    const std::uint32_t crc = Crc32(bytes);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const auto offset = static_cast<std::uint32_t>(local.size());
    Put(local, 0x04034b50, 4);
    Put(local, 20, 2);  // version needed
    Put(local, 0, 2);   // flags
    Put(local, 0, 2);   // stored
    Put(local, 0, 4);   // time and date
    Put(local, crc, 4);
    Put(local, size, 4);
    Put(local, size, 4);
    Put(local, static_cast<std::uint32_t>(name.size()), 2);
    Put(local, 0, 2);  // extra
    local += name + bytes;
    Put(directory, 0x02014b50, 4);
    Put(directory, 20, 2);  // made by
    Put(directory, 20, 2);  // version needed
    Put(directory, 0, 2);
    Put(directory, 0, 2);
    Put(directory, 0, 4);
    Put(directory, crc, 4);
    Put(directory, size, 4);
    Put(directory, size, 4);
    Put(directory, static_cast<std::uint32_t>(name.size()), 2);
    Put(directory, 0, 2);  // extra
    Put(directory, 0, 2);  // comment
    Put(directory, 0, 2);  // disk
    Put(directory, 0, 2);  // internal attributes
    Put(directory, 0, 4);  // external attributes
    Put(directory, offset, 4);
    directory += name;
  }
  std::string out = local + directory;
  Put(out, 0x06054b50, 4);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, static_cast<std::uint32_t>(entries.size()), 2);
  Put(out, static_cast<std::uint32_t>(entries.size()), 2);
  Put(out, static_cast<std::uint32_t>(directory.size()), 4);
  Put(out, static_cast<std::uint32_t>(local.size()), 4);
  Put(out, 0, 2);  // comment
  return out;
}

}  // namespace cadhost_test
