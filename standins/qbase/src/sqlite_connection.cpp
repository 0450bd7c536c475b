#include "sqlite_connection.h"

#include <utility>

#include "file_system.h"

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

namespace {

// The defences for a file that came from elsewhere: its schema is not trusted to run code (no triggers, no
// views, no functions from it), SQL cannot change the schema or attach other files, damaged pages are found
// by their cell sizes, and nothing is mapped into memory or spilled into temporary files.
bool Defend(sqlite3* db) {
  int ignored = 0;
  const struct {
    int option;
    int value;
  } settings[] = {
      {SQLITE_DBCONFIG_DEFENSIVE, 1},     {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0}, {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
      {SQLITE_DBCONFIG_ENABLE_VIEW, 0},   {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
  };
  for (const auto& setting : settings) {
    if (sqlite3_db_config(db, setting.option, setting.value, &ignored) != SQLITE_OK) return false;
  }
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_set_authorizer(
      db, [](void*, int action, const char*, const char*, const char*, const char*) {
        return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
      },
      nullptr);
  return sqlite3_exec(db, "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0; PRAGMA temp_store = MEMORY;", nullptr,
                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(const std::string& path, Mode mode, std::string* error) {
  const files::Status status = files::StatusOf(path);
  const bool exists = status.exists;
  if (mode == Mode::kCreate && exists) {
    *error = "file already exists: " + path;
    return nullptr;
  }
  if (mode != Mode::kCreate) {
    if (!exists) {
      *error = "file not found: " + path;
      return nullptr;
    }
    if (!status.regular) {
      *error = "not a regular file: " + path;
      return nullptr;
    }
    // SQLite would take an empty file for a new, empty database; an empty file is simply not ours.
    if (status.size == 0) {
      *error = "file is empty: " + path;
      return nullptr;
    }
  }
  // A reader opens the file for reading only: it never changes the file, also not to roll back the journal of a
  // writer that crashed (SQLite then refuses it with SQLITE_READONLY_ROLLBACK; the next writer rolls back).
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Mode::kReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::kReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::kCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  // A SQLite built to read names as URIs (Debian's is) would take a relative "file:..." name for one, with
  // options that change what is opened: such a name is made a plain path first.
  const std::string name = path.compare(0, 5, "file:") == 0 ? "./" + path : path;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *error = std::string("cannot open ") + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // Another process may hold the file briefly (a reader while we write): wait a little, not forever.
  sqlite3_busy_timeout(db, 2000);
  if (!Defend(db)) {
    *error = std::string("cannot open ") + path + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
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
