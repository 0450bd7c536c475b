/*
 * Reads a file's ELF header, program headers and section headers with pread. It checks that they
 * match this build's class, byte order and machine, that the file is a shared object, and that
 * every header table, segment and file-backed section lies inside the file. CheckLibraryFile opens
 * and stats the file and runs Check only on regular files. Check returns kDamaged with a reason
 * text, or kUnreadable when a read fails, which leaves the explanation to the system loader's own
 * message.
 */
#include "library_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace win::posix {
namespace {

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#else
constexpr int kMachine = -1;  // not checked
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif
#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif

// True when [offset, offset + size) lies within a file of `fileSize` bytes (no overflow on the way).
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // Comparing size with fileSize - offset, instead of adding offset + size, keeps a huge offset
  // from wrapping. For example, offset 90, size 20 and fileSize 100 test 20 <= 10, which is false.
  return offset <= fileSize && size <= fileSize - offset;
}

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    // A read of 0 means the file ended before size bytes came. That and any error count as
    // failure, which the callers report as kUnreadable.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

std::string Bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

LibraryFileCheck Check(int fd, std::uint64_t fileSize, std::string& why) {
  auto damaged = [&why](const std::string& what) {
    why = what;
    return LibraryFileCheck::kDamaged;
  };
  ElfW(Ehdr) header;
  // A file shorter than an ELF header counts as damage, not as a read failure, so the reason can
  // name its size.
  if (fileSize < sizeof header) return damaged("too short for a library (" + Bytes(fileSize) + ")");
  if (!ReadAt(fd, &header, sizeof header, 0)) return LibraryFileCheck::kUnreadable;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return damaged("not a library of this system");
  // A kMachine of -1 skips the machine test.
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder ||
      header.e_ident[EI_VERSION] != EV_CURRENT || (kMachine >= 0 && header.e_machine != kMachine)) {
    return damaged("a library for another machine");
  }
  if (header.e_type != ET_DYN) return damaged("not a shared library");
  // Entries must be the size this build reads, or the vector below would be misread. The table's
  // size is widened to 64 bits before the bounds test.
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr)) ||
      !Within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, fileSize)) {
    return damaged("cut short or damaged: its program headers are not within its " + Bytes(fileSize));
  }
  // e_phnum is a 16-bit field, so this vector holds at most 65535 entries.
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return LibraryFileCheck::kUnreadable;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const ElfW(Phdr)& segment = segments[i];
    if (!Within(segment.p_offset, segment.p_filesz, fileSize)) {
      return damaged("cut short: segment " + std::to_string(i) + " ends at byte " +
                     std::to_string(std::uint64_t{segment.p_offset} + segment.p_filesz) + ", the file has " +
                     Bytes(fileSize));
    }
  }
  if (header.e_shnum == 0) return LibraryFileCheck::kWhole;  // section headers are optional
  if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
      !Within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, fileSize)) {
    return damaged("cut short or damaged: its section headers are not within its " + Bytes(fileSize));
  }
  std::vector<ElfW(Shdr)> sections(header.e_shnum);
  if (!ReadAt(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), header.e_shoff))
    return LibraryFileCheck::kUnreadable;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const ElfW(Shdr)& section = sections[i];
    // NOBITS sections take no bytes in the file and NULL sections hold nothing, so their offsets
    // are not tested.
    if (section.sh_type == SHT_NOBITS || section.sh_type == SHT_NULL) continue;
    if (!Within(section.sh_offset, section.sh_size, fileSize)) {
      return damaged("cut short: section " + std::to_string(i) + " ends at byte " +
                     std::to_string(std::uint64_t{section.sh_offset} + section.sh_size) + ", the file has " +
                     Bytes(fileSize));
    }
  }
  return LibraryFileCheck::kWhole;
}

}  // namespace

LibraryFileCheck CheckLibraryFile(const std::string& posixPath, std::string& why) {
  const int fd = ::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LibraryFileCheck::kUnreadable;
  struct stat status {};
  // Stays kUnreadable when fstat fails.
  LibraryFileCheck result = LibraryFileCheck::kUnreadable;
  if (::fstat(fd, &status) == 0) {
    result = S_ISREG(status.st_mode) ? Check(fd, static_cast<std::uint64_t>(status.st_size), why)
                                     : LibraryFileCheck::kUnreadable;  // a folder or device: the loader says so
  }
  ::close(fd);
  return result;
}

}  // namespace win::posix
