/*
 * Decides whether a file is one of this library's before handing back its connection. When a file
 * exists, OpenFileOfKind first checks its bytes and the files beside it, then opens it and
 * compares application id, format version and schema against what kind.schema produces in an empty
 * in-memory database. It also checks that every table and index starts on a page of its own inside
 * the file. RemovePartialFile and RemoveStaleJournal clear journal and leftover files around a
 * path.
 */
#include "file_identity.h"

#include <set>
#include <tuple>
#include <vector>

#include "file_formats.h"
#include "file_header_check.h"
#include "file_system.h"

namespace qbase {
namespace {

// rootpage is left out of the comparison because it differs from file to file; CheckSchema checks
// root pages on their own.
struct SchemaEntry {
  std::string type, name, table, sql;
  bool operator==(const SchemaEntry& other) const {
    return std::tie(type, name, table, sql) == std::tie(other.type, other.name, other.table, other.sql);
  }
};

constexpr char kSchemaQuery[] = "SELECT type, name, tbl_name, sql, rootpage FROM sqlite_schema ORDER BY name";

// The schema entries of an open database, with the root pages of its tables and indexes.
bool ReadSchema(Connection& connection, std::vector<SchemaEntry>* entries, std::vector<std::int64_t>* roots,
                std::string* error) {
  Statement query = connection.Prepare(kSchemaQuery, error);
  if (!query.valid()) return false;
  int rc;
  while ((rc = query.Step()) == SQLITE_ROW) {
    entries->push_back({query.ColumnBytes(0), query.ColumnBytes(1), query.ColumnBytes(2), query.ColumnBytes(3)});
    if (roots != nullptr) roots->push_back(query.ColumnInt(4));
  }
  if (rc != SQLITE_DONE) {
    *error = connection.LastError();
    return false;
  }
  return true;
}

// The schema an empty file of this kind has, made in memory from the same statements.
std::vector<SchemaEntry> ExpectedSchema(const FileKind& kind) {
  std::vector<SchemaEntry> entries;
  std::string ignored;
  sqlite3* db = nullptr;
  // The expected entries come from running kind.schema itself, so any index that SQLite makes for
  // the tables' UNIQUE and PRIMARY KEY constraints is expected too.
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kind.schema, nullptr, nullptr, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kSchemaQuery, -1, &stmt, nullptr) == SQLITE_OK) {
      Statement query(db, stmt);
      while (query.Step() == SQLITE_ROW) {
        entries.push_back({query.ColumnBytes(0), query.ColumnBytes(1), query.ColumnBytes(2), query.ColumnBytes(3)});
      }
    }
  }
  // sqlite3_close is needed even when the open failed, because the open can still allocate a
  // handle, and it does nothing when db is null.
  sqlite3_close(db);
  return entries;
}

// Exactly the tables and indexes this library makes, nothing else (no trigger, no view, no other column or
// constraint), each with a root page of its own inside the file.
bool CheckSchema(Connection& connection, const FileKind& kind, std::string* why) {
  std::vector<SchemaEntry> found;
  std::vector<std::int64_t> roots;
  std::string detail;
  if (!ReadSchema(connection, &found, &roots, &detail)) {
    *why = "its schema cannot be read (" + detail + ")";
    return false;
  }
  const std::vector<SchemaEntry> expected = ExpectedSchema(kind);
  // Every entry found must equal one expected entry; since schema names are unique, an equal count
  // afterwards means none is missing.
  for (const SchemaEntry& entry : found) {
    bool known = false;
    for (const SchemaEntry& wanted : expected) known = known || wanted == entry;
    if (!known) {
      *why = "it holds a " + entry.type + " \"" + entry.name + "\" that this library does not make";
      return false;
    }
  }
  if (found.size() != expected.size()) {
    *why = "tables of this library are missing";
    return false;
  }
  const std::int64_t pages = connection.PragmaInt("page_count", &detail);
  const std::set<std::int64_t> distinct(roots.begin(), roots.end());
  // Page 1 holds the schema table, so roots start at 2; roots {2, 3, 3} fail because two objects
  // share page 3.
  for (std::int64_t root : roots) {
    if (root < 2 || root > pages || distinct.size() != roots.size()) {
      *why = "its tables point at invalid pages";
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Connection> OpenFileOfKind(const std::string& path, Connection::Mode mode, const FileKind& kind,
                                           std::string* error) {
  const std::string notOurs = path + " is not a " + kind.name + " of this library: ";
  std::string why;
  // The bytes are checked only when the file exists; a missing file is left to Connection::Open to
  // report.
  if (files::StatusOf(path).exists && !CheckFileBeforeOpening(path, &why)) {
    *error = notOurs + why;
    return nullptr;
  }
  auto connection = Connection::Open(path, mode, error);
  if (!connection) return nullptr;
  std::string detail;
  const std::int64_t id = connection->PragmaInt("application_id", &detail);
  if (sqlite3_extended_errcode(connection->handle()) == SQLITE_READONLY_ROLLBACK) {
    *error = "a write to " + path + " did not finish (" + path +
             "-journal lies beside it); it can be read once it has been opened for writing, which rolls that "
             "write back";
    return nullptr;
  }
  // A negative result is taken as a failed read, with detail telling why.
  if (id < 0) {
    *error = notOurs + detail;
    return nullptr;
  }
  if (id != kind.applicationId) {
    *error = path + " is not a " + kind.name + " of this library";
    return nullptr;
  }
  const std::int64_t version = connection->PragmaInt("user_version", &detail);
  if (version != kFormatVersion) {
    *error = path + ": unsupported " + kind.name + " format version " + std::to_string(version);
    return nullptr;
  }
  if (!CheckSchema(*connection, kind, &why)) {
    *error = notOurs + why;
    return nullptr;
  }
  return connection;
}

void RemovePartialFile(const std::string& path) {
  // Each removal is attempted, and a failure is ignored, so missing journal files do no harm.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) files::RemoveFile(path + suffix);
}

bool RemoveStaleJournal(const std::string& path) {
  const std::string journal = path + "-journal";
  // The journal is removed only when the file was born after it was last written; true only when
  // that removal succeeded.
  return files::BornAfterLastWriteOf(path, journal) && files::RemoveFile(journal);
}

}  // namespace qbase
