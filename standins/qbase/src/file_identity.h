// Tells whether an opened SQLite file is one of ours, of the expected kind and format version.
#pragma once

#include <cstdint>
#include <string>

#include "sqlite_connection.h"

namespace qbase {

// True when the file's application id is `applicationId` and its format version is ours. Otherwise
// false with *error naming the path and what is wrong (not SQLite, another kind of file, other version).
bool CheckFileIdentity(Connection& connection, std::int64_t applicationId, const char* kind,
                       const std::string& path, std::string* error);

// Removes a file that a failed creation left behind, with its journal files.
void RemovePartialFile(const std::string& path);

}  // namespace qbase
