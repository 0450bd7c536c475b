/*
 * Reads a PE file's export table from its bytes alone. The whole file is loaded into Bytes, whose
 * little-endian reads walk the MZ header, the PE signature, the optional header, the data
 * directories and the section table in that order, because each one gives the offset of the next.
 * OffsetOf maps the export directory's relative addresses to file offsets through the sections.
 * Each failed check returns at once with error set, and keeps whatever fields were filled before
 * it.
 */
#include "test_common/pe_exports.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test_common {
namespace {

class Bytes {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  // Checking offset first and then comparing size with size minus offset keeps a very large size
  // from wrapping around.
  bool Has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  // Reads up to four bytes little-endian, starting from the last one: bytes 4D 5A at offset 0 give
  // 0x5A4D. It does no bounds check of its own.
  std::uint32_t Le(std::uint64_t offset, int size) const {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    return value;
  }
  // A NUL-terminated text at offset; false when it runs past the end.
  bool Text(std::uint64_t offset, std::string* text) const {
    if (offset >= bytes_.size()) return false;
    const std::size_t end = bytes_.find('\0', offset);
    if (end == std::string::npos) return false;
    *text = bytes_.substr(offset, end - offset);
    return true;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

struct Section {
  std::uint32_t address, size, fileOffset, fileSize;
};

// The file offset of a relative virtual address, or 0 when no section holds it.
std::uint64_t OffsetOf(const std::vector<Section>& sections, std::uint32_t rva) {
  for (const Section& s : sections) {
    const std::uint32_t extent = s.size > s.fileSize ? s.size : s.fileSize;
    // Only the part of a section backed by the file maps. With address 0x1000, fileOffset 0x400
    // and fileSize 0x400, rva 0x1234 gives offset 0x634, but rva 0x1500 lies past fileSize and
    // gives 0.
    if (rva >= s.address && rva - s.address < extent && rva - s.address < s.fileSize) {
      return std::uint64_t{s.fileOffset} + (rva - s.address);
    }
  }
  return 0;
}

}  // namespace

PeExports ReadPeExports(const std::string& path) {
  PeExports result;
  std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
  if (!file) {
    result.error = "cannot read " + path;
    return result;
  }
  const Bytes pe{std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
  auto fail = [&](const std::string& why) {
    result.error = path + ": " + why;
    return result;
  };
  if (!pe.Has(0, 64) || pe.Le(0, 2) != 0x5a4d) return fail("no MZ header");
  const std::uint32_t header = pe.Le(0x3c, 4);
  if (!pe.Has(header, 24) || pe.Le(header, 4) != 0x00004550) return fail("no PE signature");
  const std::uint32_t sectionCount = pe.Le(header + 6, 2);
  const std::uint32_t optionalSize = pe.Le(header + 20, 2);
  const std::uint64_t optional = header + 24;
  if (!pe.Has(optional, optionalSize) || optionalSize < 2) return fail("optional header cut short");
  const std::uint32_t magic = pe.Le(optional, 2);
  if (magic != 0x20b && magic != 0x10b) return fail("unknown optional header");
  result.is64 = magic == 0x20b;
  // The data directories follow the optional header's fixed fields, which are longer in PE32+. The
  // four bytes before them hold the directory count, and the export directory is the first entry.
  const std::uint64_t directories = optional + (result.is64 ? 112 : 96);
  const std::uint32_t directoryCount = pe.Le(directories - 4, 4);
  if (directoryCount < 1 || directories + 8 > optional + optionalSize) return fail("no data directories");
  const std::uint32_t exportRva = pe.Le(directories, 4);

  std::vector<Section> sections;
  const std::uint64_t table = optional + optionalSize;
  // Each entry is 40 bytes, and the table starts right after the optional header; widening the
  // count keeps the product from overflowing.
  if (!pe.Has(table, std::uint64_t{sectionCount} * 40)) return fail("section table cut short");
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t at = table + std::uint64_t{i} * 40;
    sections.push_back({pe.Le(at + 12, 4), pe.Le(at + 8, 4), pe.Le(at + 20, 4), pe.Le(at + 16, 4)});
  }
  // This comes after the section table is parsed, so a file that exports nothing must still be
  // well formed to pass.
  if (exportRva == 0) return result;  // a file that exports nothing
  const std::uint64_t directory = OffsetOf(sections, exportRva);
  if (directory == 0 || !pe.Has(directory, 40)) return fail("export directory outside the file");
  if (!pe.Text(OffsetOf(sections, pe.Le(directory + 12, 4)), &result.dllName)) return fail("no export name");
  const std::uint32_t functionCount = pe.Le(directory + 20, 4);
  const std::uint32_t nameCount = pe.Le(directory + 24, 4);
  const std::uint64_t names = OffsetOf(sections, pe.Le(directory + 32, 4));
  const std::uint64_t ordinals = OffsetOf(sections, pe.Le(directory + 36, 4));
  // The name and ordinal tables run in parallel, so both are bounded before the loop reads them.
  if (nameCount > 0 && (names == 0 || ordinals == 0 || !pe.Has(names, std::uint64_t{nameCount} * 4) ||
                        !pe.Has(ordinals, std::uint64_t{nameCount} * 2))) {
    return fail("name table outside the file");
  }
  std::set<std::uint32_t> named;
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    std::string name;
    if (!pe.Text(OffsetOf(sections, pe.Le(names + std::uint64_t{i} * 4, 4)), &name)) return fail("name outside the file");
    result.names.push_back(name);
    named.insert(pe.Le(ordinals + std::uint64_t{i} * 2, 2));
  }
  const std::uint64_t functions = OffsetOf(sections, pe.Le(directory + 28, 4));
  if (functionCount > 0 && (functions == 0 || !pe.Has(functions, std::uint64_t{functionCount} * 4))) {
    return fail("address table outside the file");
  }
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    // Name ordinals index the address table, so a slot with a nonzero address that no name points
    // at counts as reachable by ordinal only; zero slots are unused.
    if (pe.Le(functions + std::uint64_t{i} * 4, 4) != 0 && named.count(i) == 0) ++result.ordinalsWithoutName;
  }
  return result;
}

}  // namespace test_common
