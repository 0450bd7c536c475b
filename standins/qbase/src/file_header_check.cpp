#include "file_header_check.h"

#include <cstdint>
#include <cstring>

#include "file_system.h"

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
  std::string ignored;
  const auto file = files::ReadOnlyFile::Open(journal, false, &ignored);
  if (!file) return false;
  const files::Status status = file->status();
  unsigned char tail[8] = {};
  return status.exists && status.size >= 16 && file->ReadAt(status.size - 8, tail, sizeof tail) &&
         std::memcmp(tail, kJournalMagic, 8) == 0;
}

}  // namespace

bool CheckFileBeforeOpening(const std::string& path, std::string* error) {
  std::string why;
  const auto file = files::ReadOnlyFile::Open(path, true, &why);
  if (!file) {
    *error = "cannot be read (" + why + ")";
    return false;
  }
  const files::Status status = file->status();
  if (!status.exists || !status.regular) {
    *error = "not a regular file";
    return false;
  }
  unsigned char header[kHeaderSize] = {};
  if (!file->ReadAt(0, header, sizeof header)) {
    *error = status.size == 0 ? "the file is empty" : "no SQLite header";
    return false;
  }
  if (!CheckHeader(header, status.size, error)) return false;
  for (const char* beside : {"-wal", "-shm"}) {
    if (files::NameExists(path + beside)) {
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
