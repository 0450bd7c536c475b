// Opens a file of this library and tells whether it is one: of the expected kind and format version, with
// exactly the tables this library makes, and nothing SQLite should not read (file_header_check.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sqlite_connection.h"

namespace qbase {

struct FileKind {
  std::int64_t applicationId;
  const char* schema;  // the statements that make an empty file of this kind
  const char* name;    // "dictionary", "product database"
};

// The opened file, or null with *error naming the path and what is wrong (missing, not SQLite, another kind of
// file, other version, other tables, cut short or damaged, a write that did not finish and a reader asks).
// A file that is refused is not changed.
std::unique_ptr<Connection> OpenFileOfKind(const std::string& path, Connection::Mode mode, const FileKind& kind,
                                           std::string* error);

// Removes a file that a failed creation left behind, with its journal files.
void RemovePartialFile(const std::string& path);

// Removes "<path>-journal" when it cannot belong to the file at path: the file was made (born) after the journal
// was last written, so the journal is what a crashed writer left beside an earlier file of that name, and SQLite
// would otherwise roll that writer's pages into the new file. True when a journal was removed. Where the file
// system does not keep birth times nothing is removed.
bool RemoveStaleJournal(const std::string& path);

}  // namespace qbase
