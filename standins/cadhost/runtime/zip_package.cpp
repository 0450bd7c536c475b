// Reading zip packages from memory. Sizes and offsets come from the central directory only: writers that
// stream (a data descriptor after the data) leave them zero in the local headers.
#include "cadhost/zip_package.h"

#include "inflate.h"

#include <cstdint>

namespace cadhost {
namespace {

// Signatures compared against Read's little-endian result; the three sizes are the fixed part of
// each record, before its variable-length name, extra field and comment.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kLocalSize = 30;

// The zip format's CRC-32 (reflected polynomial 0xEDB88320), bit by bit: menu entries are small.
std::uint32_t Crc32(const std::string& bytes) {
  // The register starts at all ones and is inverted on return.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only for a set bit, with no branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The fields of one central directory entry that ZipEntry needs to find, unpack and check the
// data.
struct Entry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localOffset = 0;
};

// Builds a little-endian value of width bytes, from the highest byte down. The bounds test
// subtracts rather than adding at + width, so a huge offset read from the package cannot wrap
// around and pass.
std::uint32_t Read(const std::string& bytes, std::size_t at, int width) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(width)) {
    throw ZipError("the zip package is cut short");
  }
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Finds the end record by scanning backwards, then walks count directory entries from the offset
// that record gives.
std::vector<Entry> Directory(const std::string& bytes) {
  if (bytes.size() < kEndSize) throw ZipError("not a zip package (too short)");
  // The end record is the last one; a package comment of up to 64 KiB may follow it.
  std::size_t end = bytes.size() - kEndSize;
  // A 16-bit comment length reaches at most 0xFFFF bytes, so the search goes no further back than
  // that.
  const std::size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
  // A candidate is taken only when its comment length reaches exactly the end of the bytes, which
  // skips a signature that happens to lie inside the comment. Example: a 100-byte package with no
  // comment has its end record at 78, and 78 + 22 + 0 = 100.
  while (Read(bytes, end, 4) != kEndOfDirectory || end + kEndSize + Read(bytes, end + 20, 2) != bytes.size()) {
    if (end == lowest) throw ZipError("not a zip package (no end of central directory)");
    --end;
  }
  const std::uint32_t count = Read(bytes, end + 10, 2);
  const std::uint32_t offset = Read(bytes, end + 16, 4);
  // An all-ones entry count or directory offset means the real values live in zip64 records.
  if (Read(bytes, end + 8, 2) == 0xFFFF || offset == 0xFFFFFFFF) throw ZipError("zip64 packages are not read");
  std::vector<Entry> entries;
  std::size_t at = offset;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Read throws when at runs past the end, so a count larger than the directory fails as cut
    // short.
    if (Read(bytes, at, 4) != kDirectoryEntry) throw ZipError("the zip package's central directory is damaged");
    Entry entry;
    entry.flags = static_cast<std::uint16_t>(Read(bytes, at + 8, 2));
    entry.method = static_cast<std::uint16_t>(Read(bytes, at + 10, 2));
    entry.crc = Read(bytes, at + 16, 4);
    entry.packedSize = Read(bytes, at + 20, 4);
    entry.size = Read(bytes, at + 24, 4);
    const std::uint32_t nameLength = Read(bytes, at + 28, 2);
    // Name, extra field and comment lengths; only the name is kept, the rest is skipped.
    const std::uint32_t rest = nameLength + Read(bytes, at + 30, 2) + Read(bytes, at + 32, 2);
    entry.localOffset = Read(bytes, at + 42, 4);
    // The read at at + 42 has already proved at + 46 lies within the bytes, so this subtraction
    // cannot wrap.
    if (bytes.size() - at - kEntrySize < rest) throw ZipError("the zip package is cut short");
    entry.name = bytes.substr(at + kEntrySize, nameLength);
    entries.push_back(entry);
    at += kEntrySize + rest;
  }
  return entries;
}

}  // namespace

// Parses the whole central directory on each call.
std::vector<std::string> ZipEntryNames(const std::string& package) {
  std::vector<std::string> names;
  for (const Entry& entry : Directory(package)) names.push_back(entry.name);
  return names;
}

// Parses the directory again on each call; the first entry with the name is used.
std::string ZipEntry(const std::string& package, const std::string& name) {
  for (const Entry& entry : Directory(package)) {
    if (entry.name != name) continue;
    if (entry.flags & 1) throw ZipError(name + " in the zip package is encrypted");
    if (entry.size > kMaxZipEntrySize) throw ZipError(name + " in the zip package is too large");
    // Only the local name and extra lengths are read from the local header, because they can
    // differ from those in the central directory.
    if (Read(package, entry.localOffset, 4) != kLocalHeader) throw ZipError(name + ": no local header");
    // Summed in size_t so a 32-bit offset plus the header and two 16-bit lengths cannot overflow.
    const std::size_t data = std::size_t{entry.localOffset} + kLocalSize + Read(package, entry.localOffset + 26, 2) +
                             Read(package, entry.localOffset + 28, 2);
    // The first test keeps the subtraction from wrapping.
    if (data > package.size() || package.size() - data < entry.packedSize) {
      throw ZipError("the zip package is cut short");
    }
    const std::string packed = package.substr(data, entry.packedSize);
    std::string bytes;
    if (entry.method == 0) {
      // A stored entry must have the same packed and unpacked size.
      if (entry.packedSize != entry.size) throw ZipError(name + " in the zip package is damaged");
      bytes = packed;
    } else if (entry.method == 8) {
      bytes = InflateEntry(packed, entry.size, name);
    } else {
      throw ZipError(name + " in the zip package uses compression method " + std::to_string(entry.method) +
                     " (stored and deflate are read)");
    }
    // The CRC is checked on the unpacked bytes for both methods.
    if (Crc32(bytes) != entry.crc) throw ZipError(name + " in the zip package is damaged (CRC-32)");
    return bytes;
  }
  throw ZipError("the zip package holds no " + name);
}

}  // namespace cadhost
