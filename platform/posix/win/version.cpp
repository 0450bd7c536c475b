/*
 * Reads a product version out of 64-bit ELF files for the version-info calls.
 * GetFileVersionInfoSizeA and GetFileVersionInfoA each read the file again through
 * ReadProductVersion, which finds the named section through the section-name table and then scans
 * the section's bytes for the marker and a dotted number. GetFileVersionInfoA fills only a
 * VS_FIXEDFILEINFO, with the file and product versions set to the same four parts. VerQueryValueA
 * gives back that block for the root query "\\". No state is kept between calls, so the size call
 * only tells the caller how large a buffer the info call needs.
 */
#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/version.h"

namespace win {
namespace {

// The build writes "BRONDEL_PRODUCT_VERSION=a.b.c.d" and a NUL into this section of every module and program
// (cmake function brondel_version).
constexpr char kSectionName[] = ".brondel_version";
// The marker is compared without its terminating NUL.
constexpr char kMarker[] = "BRONDEL_PRODUCT_VERSION=";

// Succeeds only when every requested byte arrived. A short file or a bad offset gives false.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* data, std::size_t size) {
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(file.gcount()) == size;
}

// Parses "a.b.c.d" (one to four parts, each 0..65535; missing parts are 0) at text.
bool ParseVersion(const char* text, const char* end, WORD parts[4]) {
  // Worked cases: "1.2.3" then NUL gives 1,2,3,0; "1..2" fails because a digit must follow each
  // dot; "70000" fails on range; "1.2.3.4.5" fails because the fifth part is left where a NUL is
  // required.
  int count = 0;
  const char* p = text;
  while (count < 4) {
    if (p >= end || *p < '0' || *p > '9') return false;
    unsigned long value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      value = value * 10 + static_cast<unsigned long>(*p - '0');
      // The range is checked after every digit, so the value cannot overflow before the check.
      if (value > 0xFFFF) return false;
      ++p;
    }
    parts[count++] = static_cast<WORD>(value);
    if (p < end && *p == '.') {
      ++p;
      continue;
    }
    break;
  }
  // The version must be followed by a NUL inside the section. Text that runs to the section's end
  // is rejected.
  if (p >= end || *p != '\0') return false;
  for (int i = count; i < 4; ++i) parts[i] = 0;
  return true;
}

// The contents of the version section of a 64-bit little-endian ELF file; error set on failure.
bool ReadVersionSection(const char* fileName, std::vector<char>* contents, DWORD* error) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  *error = ERROR_BAD_FORMAT;
  Elf64_Ehdr header{};
  // Only 64-bit little-endian files are read. The entry-size check makes the raw array read below
  // line up with Elf64_Shdr. An e_shnum of 0 is already rejected here, since no index is below 0.
  if (!ReadAt(file, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) {
    return false;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // The name table is capped at 16 MiB before anything is allocated for it.
  if (names.sh_size > (1u << 24)) return false;
  // One extra NUL ensures that strcmp stops inside the buffer even when the last name in the file
  // is not terminated.
  std::vector<char> nameTable(names.sh_size + 1, '\0');
  if (!ReadAt(file, names.sh_offset, nameTable.data(), names.sh_size)) return false;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= names.sh_size || std::strcmp(&nameTable[section.sh_name], kSectionName) != 0) continue;
    // The first section with the name decides the result. A section without file bytes, an empty
    // one, or one over 1 MiB fails, and later sections of the same name are not tried.
    if (section.sh_type == SHT_NOBITS || section.sh_size == 0 || section.sh_size > (1u << 20)) return false;
    contents->assign(section.sh_size, '\0');
    if (!ReadAt(file, section.sh_offset, contents->data(), section.sh_size)) return false;
    return true;
  }
  *error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  return false;
}

// The product version of a file: the first well-formed block of its version section.
bool ReadProductVersion(const char* fileName, WORD parts[4], DWORD* error) {
  if (fileName == nullptr) {
    *error = ERROR_INVALID_PARAMETER;
    return false;
  }
  std::vector<char> section;
  if (!ReadVersionSection(fileName, &section, error)) return false;
  const char* begin = section.data();
  const char* end = begin + section.size();
  const std::size_t markerLength = sizeof kMarker - 1;
  // Every byte offset is tried. A marker followed by a malformed version is skipped, so the first
  // well-formed block wins.
  for (const char* p = begin; p + markerLength <= end; ++p) {
    if (std::memcmp(p, kMarker, markerLength) == 0 && ParseVersion(p + markerLength, end, parts)) return true;
  }
  *error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  return false;
}

}  // namespace

// The whole file is parsed, but only success matters here. The size reported is always that of the
// fixed block.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  WORD parts[4];
  DWORD error = 0;
  if (!ReadProductVersion(fileName, parts, &error)) {
    SetLastError(error);
    return 0;
  }
  return sizeof(VS_FIXEDFILEINFO);
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD /*handle*/, DWORD size, void* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WORD parts[4];
  DWORD error = 0;
  // The file is read before the size check, so a missing or malformed file reports its own error
  // rather than ERROR_INSUFFICIENT_BUFFER.
  if (!ReadProductVersion(fileName, parts, &error)) {
    SetLastError(error);
    return 0;
  }
  if (size < sizeof(VS_FIXEDFILEINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  VS_FIXEDFILEINFO info{};
  info.dwSignature = VS_FFI_SIGNATURE;
  info.dwStrucVersion = 0x00010000;
  info.dwProductVersionMS = static_cast<DWORD>(parts[0]) << 16 | parts[1];
  info.dwProductVersionLS = static_cast<DWORD>(parts[2]) << 16 | parts[3];
  info.dwFileVersionMS = info.dwProductVersionMS;
  info.dwFileVersionLS = info.dwProductVersionLS;
  std::memcpy(data, &info, sizeof info);
  return 1;
}

BOOL VerQueryValueA(const void* data, const char* subBlock, void** value, UINT* length) {
  // Only the root block is answered. A failure here leaves the last error unchanged.
  if (data == nullptr || subBlock == nullptr || value == nullptr || length == nullptr ||
      std::strcmp(subBlock, "\\") != 0) {
    return 0;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(data);
  // The signature check turns away buffers that GetFileVersionInfoA did not fill. The value then
  // points into the caller's own buffer, and nothing is copied.
  if (info->dwSignature != VS_FFI_SIGNATURE) return 0;
  *value = const_cast<void*>(data);
  *length = sizeof(VS_FIXEDFILEINFO);
  return 1;
}

}  // namespace win
