// Checks a database file before SQLite reads it. The files come from web servers, so everything outside the
// one layout this library writes is refused from the bytes alone: not SQLite, cut short, a page size or
// format SQLite would still accept (write-ahead-log mode), and files beside it that SQLite would read or
// follow (a write-ahead log, its shared-memory index, a journal that names another file).
#pragma once

#include <string>

namespace qbase {

// True when the file at path may be handed to SQLite. Otherwise false and *error says what is wrong, as
// "<what it is>" to follow "<path> is not a ... of this library: ". Nothing is written.
bool CheckFileBeforeOpening(const std::string& path, std::string* error);

}  // namespace qbase
