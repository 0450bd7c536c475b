/*
 * Lists the names a 64-bit Windows DLL exports by reading its PE headers straight from the file.
 * DllExportNames follows the DOS header to the PE header and finds the export directory in the
 * optional header. OffsetOf turns each relative address into a file offset through the section
 * table. Every field goes through Read, which throws when the field lies past the file's end.
 */
#include "test_common/dll_exports.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "test_common/temp_folder.h"

namespace test_common {
namespace {

// Reads little-endian: bytes 01 02 with size 2 give 0x0201. The bound is checked as the space
// remaining after at, so at + size cannot overflow.
std::uint32_t Read(const std::string& bytes, std::size_t at, std::size_t size) {
  if (at > bytes.size() || bytes.size() - at < size) throw std::runtime_error("the PE file ends early");
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// The file offset of a relative virtual address, through the section table.
std::size_t OffsetOf(const std::string& bytes, std::size_t sections, unsigned count, std::uint32_t rva) {
  for (unsigned i = 0; i < count; ++i) {
    // Section headers are 40 bytes each. Offsets 12, 16 and 20 hold the section's address, its
    // size in the file and its file offset.
    const std::size_t section = sections + 40u * i;
    const std::uint32_t start = Read(bytes, section + 12, 4), size = Read(bytes, section + 16, 4);
    if (rva >= start && rva - start < size) return Read(bytes, section + 20, 4) + (rva - start);
  }
  throw std::runtime_error("an address of the export table lies in no section");
}

}  // namespace

std::set<std::string> DllExportNames(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 64 || bytes.compare(0, 2, "MZ") != 0) throw std::runtime_error(path + " is no PE file");
  // Offset 60 of the DOS header holds the file offset of the PE header.
  const std::size_t pe = Read(bytes, 60, 4);
  if (Read(bytes, pe, 4) != 0x4550) throw std::runtime_error(path + " has no PE header");
  const unsigned sectionCount = Read(bytes, pe + 6, 2);
  // The 4-byte signature and the 20-byte file header come before the optional header.
  const std::size_t optional = pe + 24;
  if (Read(bytes, optional, 2) != 0x20B) throw std::runtime_error(path + " is not PE32+");
  // The section table follows the optional header, whose size is stored at offset 20 of the PE
  // header.
  const std::size_t sections = optional + Read(bytes, pe + 20, 2);
  const std::uint32_t exportRva = Read(bytes, optional + 112, 4);  // data directory 0: exports
  std::set<std::string> names;
  // A DLL without an export directory gives an empty set.
  if (exportRva == 0) return names;
  const std::size_t directory = OffsetOf(bytes, sections, sectionCount, exportRva);
  // In the export directory, offset 24 holds the number of names and offset 32 holds the address
  // of the table of name addresses.
  const std::uint32_t nameCount = Read(bytes, directory + 24, 4);
  const std::size_t nameTable = OffsetOf(bytes, sections, sectionCount, Read(bytes, directory + 32, 4));
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const std::size_t name = OffsetOf(bytes, sections, sectionCount, Read(bytes, nameTable + 4u * i, 4));
    const std::size_t end = bytes.find('\0', name);
    if (end == std::string::npos) throw std::runtime_error("an export name runs past the file's end");
    names.insert(bytes.substr(name, end - name));
  }
  return names;
}

}  // namespace test_common
