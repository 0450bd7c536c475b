#include "sqlite_connection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace qbase {

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::BindInt(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
  // A zero-length text must still be a text, not NULL: give SQLite a valid pointer.
  sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  if (bytes.empty()) {
    sqlite3_bind_zeroblob(stmt_, index, 0);
  } else {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
  }
  return *this;
}

int Statement::Step() { return sqlite3_step(stmt_); }

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::ColumnBytes(int index) const {
  const void* data = sqlite3_column_blob(stmt_, index);
  const int size = sqlite3_column_bytes(stmt_, index);
  if (data == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::unique_ptr<Connection> Connection::Open(const std::string& path, Mode mode, std::string* error) {
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (mode == Mode::kCreate && exists) {
    *error = "file already exists: " + path;
    return nullptr;
  }
  if (mode != Mode::kCreate) {
    if (!exists) {
      *error = "file not found: " + path;
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      *error = "not a regular file: " + path;
      return nullptr;
    }
    // SQLite would take an empty file for a new, empty database; an empty file is simply not ours.
    if (info.st_size == 0) {
      *error = "file is empty: " + path;
      return nullptr;
    }
  }
  // A reader that may write the file opens it for writing and is held to reading by query_only: after
  // a writer crashed, the first connection must roll back the writer's journal, and a connection opened
  // read-only cannot.
  const bool readerThatMayWrite = mode == Mode::kReadOnly && ::access(path.c_str(), W_OK) == 0;
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Mode::kReadOnly: flags |= readerThatMayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY; break;
    case Mode::kReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::kCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *error = std::string("cannot open ") + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // Another process may hold the file briefly (a reader while we write): wait a little, not forever.
  sqlite3_busy_timeout(db, 2000);
  if (readerThatMayWrite) sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() { sqlite3_close_v2(db_); }

bool Connection::read_only() const { return sqlite3_db_readonly(db_, "main") == 1; }

Statement Connection::Prepare(std::string_view sql, std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  if (rc != SQLITE_OK) {
    *error = LastError();
    sqlite3_finalize(stmt);
    return Statement();
  }
  return Statement(db_, stmt);
}

bool Connection::Execute(const char* sql, std::string* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::int64_t Connection::PragmaInt(const char* name, std::string* error) {
  std::string sql = std::string("PRAGMA ") + name;
  Statement stmt = Prepare(sql, error);
  if (!stmt.valid()) return -1;
  const int rc = stmt.Step();
  if (rc != SQLITE_ROW) {
    *error = LastError();
    return -1;
  }
  return stmt.ColumnInt(0);
}

std::string Connection::LastError() const { return sqlite3_errmsg(db_); }

}  // namespace qbase
