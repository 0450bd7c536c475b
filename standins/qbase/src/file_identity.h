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

// Removes "<path>-journal" when it cannot belong to the file at path: the file was made (born) after the journal
// was last written, so the journal is what a crashed writer left beside an earlier file of that name, and SQLite
// would otherwise roll that writer's pages into the new file. True when a journal was removed. Where the file
// system does not keep birth times nothing is removed.
bool RemoveStaleJournal(const std::string& path);

}  // namespace qbase
