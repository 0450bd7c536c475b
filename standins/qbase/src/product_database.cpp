#include "qbase/product_database.h"

#include "file_formats.h"
#include "file_identity.h"
#include "sqlite_connection.h"

namespace qbase {

struct ProductDatabase::Statements {
  Statement addRecord;
  Statement addValue;
  Statement findRecord;
  Statement readValues;
  Statement removeValues;
  Statement removeRecord;
  Statement listRecords;
  Statement keyAt;
};

bool ProductDatabase::Create(const std::string& path, std::string* error) {
  bool written = false;
  {
    auto connection = Connection::Open(path, Connection::Mode::kCreate, error);
    if (!connection) return false;
    written = connection->Execute("BEGIN", error) && connection->Execute(kDatabaseSchema, error) &&
              connection->Execute("COMMIT", error);
  }
  if (!written) {
    RemovePartialFile(path);
    *error = "cannot create database " + path + ": " + *error;
  }
  return written;
}

std::unique_ptr<ProductDatabase> ProductDatabase::Open(const std::string& path, bool readOnly,
                                                       std::string* error) {
  auto connection =
      Connection::Open(path, readOnly ? Connection::Mode::kReadOnly : Connection::Mode::kReadWrite, error);
  if (!connection) return nullptr;
  if (!CheckFileIdentity(*connection, kDatabaseApplicationId, "product database", path, error)) return nullptr;
  // SQLite opens a file it may not write for reading only; then so do we.
  const bool effectiveReadOnly = readOnly || connection->read_only();
  if (!effectiveReadOnly) {
    // Each save commits on its own; a write-ahead log makes that cheap (no flush to disk per commit) and
    // still keeps the file consistent after a crash at any moment. The log is folded back on close.
    std::string detail;
    if (!connection->Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", &detail)) {
      *error = path + ": cannot prepare the database for writing (" + detail + ")";
      return nullptr;
    }
  }
  std::unique_ptr<ProductDatabase> database(new ProductDatabase(std::move(connection), effectiveReadOnly));
  std::string detail;
  if (!database->PrepareStatements(&detail)) {
    *error = path + " is a damaged product database (" + detail + ")";
    return nullptr;
  }
  return database;
}

ProductDatabase::ProductDatabase(std::unique_ptr<Connection> connection, bool readOnly)
    : connection_(std::move(connection)), readOnly_(readOnly), statements_(new Statements) {}

ProductDatabase::~ProductDatabase() {
  statements_.reset();
  if (!readOnly_) {
    // Back to a single file: checkpoint the log into the file and remove it. Should this fail (another
    // connection still reading), SQLite keeps the log and the next open recovers from it.
    std::string ignored;
    connection_->Execute("PRAGMA journal_mode = DELETE", &ignored);
  }
}

bool ProductDatabase::PrepareStatements(std::string* error) {
  Statements& s = *statements_;
  Connection& c = *connection_;
  s.addRecord = c.Prepare("INSERT INTO records(class, key) VALUES (?1, ?2)", error);
  s.addValue = c.Prepare("INSERT INTO attribute_values(record_id, number, count, value) VALUES (?1, ?2, ?3, ?4)",
                         error);
  s.findRecord = c.Prepare("SELECT id FROM records WHERE class = ?1 AND key = ?2", error);
  s.readValues = c.Prepare("SELECT number, count, value FROM attribute_values WHERE record_id = ?1 ORDER BY number",
                           error);
  s.removeValues = c.Prepare("DELETE FROM attribute_values WHERE record_id = ?1", error);
  s.removeRecord = c.Prepare("DELETE FROM records WHERE id = ?1", error);
  s.listRecords = c.Prepare("SELECT class, key FROM records ORDER BY class, key", error);
  s.keyAt = c.Prepare("SELECT key FROM records WHERE class = ?1 ORDER BY key LIMIT 1 OFFSET ?2", error);
  return s.addRecord.valid() && s.addValue.valid() && s.findRecord.valid() && s.readValues.valid() &&
         s.removeValues.valid() && s.removeRecord.valid() && s.listRecords.valid() && s.keyAt.valid();
}

bool ProductDatabase::Rollback() {
  std::string ignored;
  // After some failures SQLite has rolled back on its own already; then there is nothing to undo.
  if (sqlite3_get_autocommit(connection_->handle())) return true;
  return connection_->Execute("ROLLBACK", &ignored);
}

namespace {

// Runs a statement that returns no rows; resets it either way.
bool StepDone(Statement& statement, Connection& connection, std::string* error) {
  const int rc = statement.Step();
  const bool ok = rc == SQLITE_DONE;
  if (!ok) *error = connection.LastError();
  statement.Reset();
  return ok;
}

}  // namespace

bool ProductDatabase::Save(const Record& record, std::string* error) {
  if (readOnly_) {
    *error = "the database is open for reading only";
    return false;
  }
  Statements& s = *statements_;
  if (!connection_->Execute("BEGIN IMMEDIATE", error)) return false;

  s.addRecord.BindText(1, record.classSymbol).BindText(2, record.key);
  const int rc = s.addRecord.Step();
  s.addRecord.Reset();
  if (rc != SQLITE_DONE) {
    *error = (rc == SQLITE_CONSTRAINT_UNIQUE)
                 ? "a record of class " + record.classSymbol + " with key " + record.key + " is already there"
                 : connection_->LastError();
    Rollback();
    return false;
  }
  const std::int64_t id = sqlite3_last_insert_rowid(connection_->handle());
  for (const auto& [number, value] : record.attributes) {
    s.addValue.BindInt(1, id).BindInt(2, number).BindInt(3, value.count).BindBlob(4, value.bytes);
    if (!StepDone(s.addValue, *connection_, error)) {
      Rollback();
      return false;
    }
  }
  if (!connection_->Execute("COMMIT", error)) {
    Rollback();
    return false;
  }
  return true;
}

bool ProductDatabase::Delete(std::string_view classSymbol, std::string_view key, bool* removed,
                             std::string* error) {
  *removed = false;
  if (readOnly_) {
    *error = "the database is open for reading only";
    return false;
  }
  Statements& s = *statements_;
  if (!connection_->Execute("BEGIN IMMEDIATE", error)) return false;
  s.findRecord.BindText(1, classSymbol).BindText(2, key);
  const int rc = s.findRecord.Step();
  const std::int64_t id = rc == SQLITE_ROW ? s.findRecord.ColumnInt(0) : -1;
  s.findRecord.Reset();
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) *error = connection_->LastError();
    Rollback();
    return rc == SQLITE_DONE;
  }
  s.removeValues.BindInt(1, id);
  s.removeRecord.BindInt(1, id);
  if (!StepDone(s.removeValues, *connection_, error) || !StepDone(s.removeRecord, *connection_, error) ||
      !connection_->Execute("COMMIT", error)) {
    Rollback();
    return false;
  }
  *removed = true;
  return true;
}

bool ProductDatabase::Find(std::string_view classSymbol, std::string_view key, Record* record,
                           std::string* error) {
  error->clear();
  Statements& s = *statements_;
  s.findRecord.BindText(1, classSymbol).BindText(2, key);
  const int rc = s.findRecord.Step();
  const std::int64_t id = rc == SQLITE_ROW ? s.findRecord.ColumnInt(0) : -1;
  s.findRecord.Reset();
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) *error = connection_->LastError();
    return false;
  }
  Record found;
  found.classSymbol = std::string(classSymbol);
  found.key = std::string(key);
  s.readValues.BindInt(1, id);
  int step;
  while ((step = s.readValues.Step()) == SQLITE_ROW) {
    AttributeValue value;
    value.count = static_cast<std::int32_t>(s.readValues.ColumnInt(1));
    value.bytes = s.readValues.ColumnBytes(2);
    found.attributes.emplace(static_cast<int>(s.readValues.ColumnInt(0)), std::move(value));
  }
  s.readValues.Reset();
  if (step != SQLITE_DONE) {
    *error = connection_->LastError();
    return false;
  }
  *record = std::move(found);
  return true;
}

bool ProductDatabase::List(std::vector<std::pair<std::string, std::string>>* records, std::string* error) {
  Statements& s = *statements_;
  records->clear();
  int rc;
  while ((rc = s.listRecords.Step()) == SQLITE_ROW) {
    records->emplace_back(s.listRecords.ColumnBytes(0), s.listRecords.ColumnBytes(1));
  }
  s.listRecords.Reset();
  if (rc != SQLITE_DONE) {
    *error = connection_->LastError();
    return false;
  }
  return true;
}

bool ProductDatabase::KeyAt(std::string_view classSymbol, std::int64_t index, std::string* key,
                            std::string* error) {
  error->clear();
  if (index < 0) return false;
  Statements& s = *statements_;
  s.keyAt.BindText(1, classSymbol).BindInt(2, index);
  const int rc = s.keyAt.Step();
  if (rc == SQLITE_ROW) *key = s.keyAt.ColumnBytes(0);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) *error = connection_->LastError();
  s.keyAt.Reset();
  return rc == SQLITE_ROW;
}

}  // namespace qbase
