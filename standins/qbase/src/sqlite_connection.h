// Thin ownership wrappers over a SQLite connection and its prepared statements. Every value reaches SQL
// through a bound parameter; no text is ever pasted into a statement.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qbase {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool valid() const { return stmt_ != nullptr; }

  // Bind by 1-based position. Texts and blobs are not copied: their bytes must stay as they are until
  // Reset, which every caller runs right after the Step.
  Statement& BindInt(int index, std::int64_t value);
  Statement& BindText(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Clears the bindings and makes the statement ready for the next Step.
  void Reset();

  std::int64_t ColumnInt(int index) const;
  std::string ColumnBytes(int index) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
 public:
  enum class Mode { kReadOnly, kReadWrite, kCreate };

  // Opens (kCreate: creates, failing when the file exists) the database file at path. The path goes to
  // the file system as it is; no URI interpretation. kReadOnly connections open the file read-only and
  // never change it (a crashed writer's journal makes them fail; the next writer rolls it back). Every
  // connection runs with SQLite's defences for untrusted files. On failure returns null and sets *error.
  static std::unique_ptr<Connection> Open(const std::string& path, Mode mode, std::string* error);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* handle() const { return db_; }
  bool read_only() const;

  // Prepares sql; on failure an invalid statement and *error set.
  Statement Prepare(std::string_view sql, std::string* error);
  // Runs statements without parameters (schema, transaction control). False and *error on failure.
  bool Execute(const char* sql, std::string* error);
  // Runs "PRAGMA <name>" and returns its integer result, or -1 when it fails (e.g. not a database).
  std::int64_t PragmaInt(const char* name, std::string* error);

  std::string LastError() const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

}  // namespace qbase
