#include "file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_formats.h"

namespace qbase {

bool CheckFileIdentity(Connection& connection, std::int64_t applicationId, const char* kind,
                       const std::string& path, std::string* error) {
  std::string detail;
  const std::int64_t id = connection.PragmaInt("application_id", &detail);
  if (id < 0) {
    *error = path + " is not a " + kind + " (" + detail + ")";
    return false;
  }
  if (id != applicationId) {
    *error = path + " is not a " + kind + " of this library";
    return false;
  }
  const std::int64_t version = connection.PragmaInt("user_version", &detail);
  if (version != kFormatVersion) {
    *error = path + ": unsupported " + kind + " format version " + std::to_string(version);
    return false;
  }
  return true;
}

void RemovePartialFile(const std::string& path) {
  ::unlink(path.c_str());
  ::unlink((path + "-journal").c_str());
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
}

bool RemoveStaleJournal(const std::string& path) {
  const std::string journal = path + "-journal";
  struct statx file {};
  struct statx written {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &file) != 0 || (file.stx_mask & STATX_BTIME) == 0) return false;
  if (::statx(AT_FDCWD, journal.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME, &written) != 0) return false;
  const auto later = [](const statx_timestamp& a, const statx_timestamp& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
  };
  if (!later(file.stx_btime, written.stx_mtime)) return false;
  return ::unlink(journal.c_str()) == 0;
}

}  // namespace qbase
