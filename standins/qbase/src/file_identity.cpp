#include "file_identity.h"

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

}  // namespace qbase
