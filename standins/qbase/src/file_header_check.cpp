#include "file_header_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace qbase {
namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
// Every journal section starts with these bytes, and a journal that names a super-journal ends with them.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

std::uint32_t BigEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// Reads `size` bytes at `offset`; false when the file holds fewer.
bool ReadAt(int fd, off_t offset, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The header's own fields: magic, page size, format versions, payload fractions, encoding, and a length that is
// a whole number of pages, at least the pages the header counts when that count is valid.
bool CheckHeader(const unsigned char* h, std::uint64_t fileSize, std::string* error) {
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0) {
    *error = "no SQLite header";
    return false;
  }
  std::uint32_t pageSize = BigEndian(h + 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
    *error = "invalid page size " + std::to_string(pageSize);
    return false;
  }
  if (h[18] == 2 || h[19] == 2) {
    *error = "the file is in write-ahead-log mode";
    return false;
  }
  if (h[18] != 1 || h[19] != 1) {
    *error = "unknown file format " + std::to_string(h[18]) + "/" + std::to_string(h[19]);
    return false;
  }
  if (h[21] != 64 || h[22] != 32 || h[23] != 32 || h[20] > 32) {
    *error = "invalid page layout in the header";
    return false;
  }
  if (BigEndian(h + 56, 4) != 1) {
    *error = "the text encoding is not UTF-8";
    return false;
  }
  if (fileSize % pageSize != 0) {
    *error = "the file is cut short (" + std::to_string(fileSize) + " bytes, not a whole number of " +
             std::to_string(pageSize) + "-byte pages)";
    return false;
  }
  const std::uint32_t pages = BigEndian(h + 28, 4);
  const bool pagesValid = BigEndian(h + 24, 4) == BigEndian(h + 92, 4) && pages != 0;
  if (pagesValid && static_cast<std::uint64_t>(pages) * pageSize > fileSize) {
    *error = "the file is cut short (its header counts " + std::to_string(pages) + " pages, it holds " +
             std::to_string(fileSize / pageSize) + ")";
    return false;
  }
  return true;
}

// A journal of a single database never names a super-journal; one that does would make SQLite open, and
// possibly delete, the file it names.
bool JournalNamesAnotherFile(const std::string& journal) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info {};
  unsigned char tail[8] = {};
  const bool names = ::fstat(fd, &info) == 0 && info.st_size >= 16 &&
                     ReadAt(fd, info.st_size - 8, tail, sizeof tail) && std::memcmp(tail, kJournalMagic, 8) == 0;
  ::close(fd);
  return names;
}

}  // namespace

bool CheckFileBeforeOpening(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  unsigned char header[kHeaderSize] = {};
  const bool statted = ::fstat(fd, &info) == 0;
  const bool complete = statted && ReadAt(fd, 0, header, sizeof header);
  ::close(fd);
  if (!statted || !S_ISREG(info.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  if (!complete) {
    *error = info.st_size == 0 ? "the file is empty" : "no SQLite header";
    return false;
  }
  if (!CheckHeader(header, static_cast<std::uint64_t>(info.st_size), error)) return false;
  for (const char* beside : {"-wal", "-shm"}) {
    if (Exists(path + beside)) {
      *error = std::string("a write-ahead log lies beside it (") + path + beside + ")";
      return false;
    }
  }
  if (JournalNamesAnotherFile(path + "-journal")) {
    *error = "the journal beside it (" + path + "-journal) names another file";
    return false;
  }
  return true;
}

}  // namespace qbase
