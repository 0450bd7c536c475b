/*
 * Stores records in a SQLite file: each record is one row of records, found by class and key, and
 * its attribute values are rows of attribute_values tied to it by record id. Open prepares every
 * statement once and they are reused until Close or CloseFailingCommit drops them with the
 * connection; closed_ then turns later calls away. Writes gather in one BEGIN IMMEDIATE
 * transaction, and each Save or Delete runs in its own savepoint inside it. Save commits once
 * kBatchBytes of record data are pending or free room runs short. pendingBytes_ and
 * pendingChanges_ count what the next commit would keep, for batching and for the loss messages.
 */
#include "qbase/product_database.h"

#include "file_formats.h"
#include "file_identity.h"
#include "file_system.h"
#include "sqlite_connection.h"

namespace qbase {

// The prepared statements of one open file, owned through statements_ and released just before the
// connection they were prepared on.
struct ProductDatabase::Statements {
  Statement addRecord;
  Statement addValue;
  Statement findRecord;
  Statement readValues;
  Statement removeValues;
  Statement removeRecord;
  Statement listRecords;
  Statement keyAt;
  // Every save and delete runs in a savepoint of its own, so a failed one is undone alone.
  Statement savepoint;
  Statement release;
  Statement rollbackTo;
};

namespace {

// Runs a statement that returns no rows; resets it either way.
bool StepDone(Statement& statement, Connection& connection, std::string* error) {
  // Any result but SQLITE_DONE counts as failure, SQLITE_ROW included; the message is taken before
  // Reset, and Reset also clears the bindings, so the next use binds afresh.
  const int rc = statement.Step();
  const bool ok = rc == SQLITE_DONE;
  if (!ok) *error = connection.LastError();
  statement.Reset();
  return ok;
}

}  // namespace

// Makes a new file holding only the schema, in one transaction; Connection::Open in kCreate mode
// refuses a path that already exists.
bool ProductDatabase::Create(const std::string& path, std::string* error) {
  bool written = false;
  {
    // The connection lives only in this block, so the file is closed before a failed one is
    // removed.
    auto connection = Connection::Open(path, Connection::Mode::kCreate, error);
    if (!connection) return false;
    // && stops at the first failure and leaves its message in *error; after a failed BEGIN or
    // schema no COMMIT is tried.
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
  RemoveStaleJournal(path);
  auto connection = OpenFileOfKind(path, readOnly ? Connection::Mode::kReadOnly : Connection::Mode::kReadWrite,
                                   kDatabaseKind, error);
  if (!connection) return nullptr;
  // SQLite opens a file it may not write for reading only; then so do we.
  const bool effectiveReadOnly = readOnly || connection->read_only();
  std::string detail;
  std::unique_ptr<ProductDatabase> database(
      new ProductDatabase(std::move(connection), path, effectiveReadOnly));
  // A file of the right kind whose tables or columns don't fit the statements fails here; it is
  // reported as damaged, and the partly built object is destroyed on return.
  if (!database->PrepareStatements(&detail)) {
    *error = path + " is a damaged product database (" + detail + ")";
    return nullptr;
  }
  return database;
}

ProductDatabase::ProductDatabase(std::unique_ptr<Connection> connection, std::string path, bool readOnly)
    : connection_(std::move(connection)), path_(std::move(path)), readOnly_(readOnly), statements_(new Statements) {}

// Closing from the destructor commits pending changes too, but a failed commit is dropped
// unreported here; callers who need the outcome call Close first.
ProductDatabase::~ProductDatabase() {
  std::string ignored;
  Close(&ignored);
}

// closed_ is set before the commit, so a second Close, as from the destructor, returns true at
// once even when this one failed. The connection is dropped whether or not the commit worked.
bool ProductDatabase::Close(std::string* error) {
  if (closed_) return true;
  closed_ = true;
  const bool committed = !InTransaction() || Commit(error);
  statements_.reset();
  connection_.reset();
  return committed;
}

// Closes as if the final commit had failed: an open transaction is rolled back and *error tells
// how many changes went with it, e.g. reason "disk full" with three pending changes gives "cannot
// write to a.db (disk full); 3 change(s) since the last commit are lost".
void ProductDatabase::CloseFailingCommit(const std::string& reason, std::string* error) {
  if (closed_) return;
  closed_ = true;
  std::string ignored;
  if (InTransaction()) connection_->Execute("ROLLBACK", &ignored);
  *error = "cannot write to " + path_ + " (" + reason + "); " + std::to_string(pendingChanges_) +
           " change(s) since the last commit are lost";
  pendingBytes_ = 0;
  pendingChanges_ = 0;
  statements_.reset();
  connection_.reset();
}

// Each failed Prepare writes its message to *error, so a later failure overwrites an earlier one;
// a failed statement stays invalid, and the final check is false if any one did.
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
  s.savepoint = c.Prepare("SAVEPOINT change", error);
  s.release = c.Prepare("RELEASE change", error);
  s.rollbackTo = c.Prepare("ROLLBACK TO change", error);
  return s.addRecord.valid() && s.addValue.valid() && s.findRecord.valid() && s.readValues.valid() &&
         s.removeValues.valid() && s.removeRecord.valid() && s.listRecords.valid() && s.keyAt.valid() &&
         s.savepoint.valid() && s.release.valid() && s.rollbackTo.valid();
}

// SQLite leaves autocommit mode exactly while a transaction is open, so zero means one is open.
bool ProductDatabase::InTransaction() const { return sqlite3_get_autocommit(connection_->handle()) == 0; }

// The counters restart with each new transaction, since they count only what its commit would
// keep.
bool ProductDatabase::BeginIfNeeded(std::string* error) {
  if (InTransaction()) return true;
  pendingBytes_ = 0;
  pendingChanges_ = 0;
  return connection_->Execute("BEGIN IMMEDIATE", error);
}

// Counters are cleared before COMMIT, so after a failure the lost changes are not counted again.
// If COMMIT fails but the transaction is still open, it is rolled back so the next write begins
// afresh.
bool ProductDatabase::Commit(std::string* error) {
  const std::uint64_t changes = pendingChanges_;
  pendingBytes_ = 0;
  pendingChanges_ = 0;
  std::string detail;
  if (connection_->Execute("COMMIT", &detail)) return true;
  if (InTransaction()) connection_->Execute("ROLLBACK", &detail);
  *error = "cannot write to " + path_ + " (" + connection_->LastError() + "); " + std::to_string(changes) +
           " change(s) since the last commit are lost";
  return false;
}

// Takes back the current Save or Delete after a failed step. With the transaction still open,
// ROLLBACK TO undoes back to the savepoint but keeps it, and RELEASE then drops it, leaving
// earlier changes pending. With the transaction already gone, everything counted since its BEGIN
// went with it, and *error is extended to say how many.
void ProductDatabase::UndoChange(std::string* error) {
  std::string ignored;
  if (InTransaction()) {
    StepDone(statements_->rollbackTo, *connection_, &ignored);
    StepDone(statements_->release, *connection_, &ignored);
    return;
  }
  if (pendingChanges_ > 0) {
    *error += "; " + std::to_string(pendingChanges_) + " change(s) since the last commit are lost";
  }
  pendingBytes_ = 0;
  pendingChanges_ = 0;
}

bool ProductDatabase::HasRoomFor(std::uint64_t bytes) const { return files::HasRoomFor(path_, bytes); }

namespace {

// An estimate used for batching and room checks: the lengths of class and key plus each value's
// bytes and 16 per attribute. Class "SIL", key "A1" and one 8-byte value give 3 + 2 + 8 + 16 = 29.
std::uint64_t RecordBytes(const Record& record) {
  std::uint64_t bytes = record.classSymbol.size() + record.key.size();
  for (const auto& attribute : record.attributes) bytes += attribute.second.bytes.size() + 16;
  return bytes;
}

}  // namespace

bool ProductDatabase::Save(const Record& record, std::string* error) {
  if (readOnly_ || closed_) {
    *error = "the database is open for reading only";
    return false;
  }
  const std::uint64_t recordBytes = RecordBytes(record);
  // Short of room: commit what was gathered, then this record on its own, so the save that does not fit
  // is the one that fails.
  const bool tight = !HasRoomFor(2 * (pendingBytes_ + recordBytes) + kRoomMargin);
  // Example: with 1000 bytes pending and a 200-byte record, 2 × 1200 bytes plus kRoomMargin must
  // be free; if not, the 1000 pending bytes are committed first, and this record is committed as
  // soon as it is written.
  if (tight && InTransaction() && !Commit(error)) return false;
  Statements& s = *statements_;
  // The savepoint comes after BEGIN, so UndoChange can take back this record alone.
  if (!BeginIfNeeded(error) || !StepDone(s.savepoint, *connection_, error)) return false;

  s.addRecord.BindText(1, record.classSymbol).BindText(2, record.key);
  // Stepped by hand rather than through StepDone so that a duplicate class and key, a UNIQUE
  // breach, gets its own message.
  const int rc = s.addRecord.Step();
  s.addRecord.Reset();
  if (rc != SQLITE_DONE) {
    *error = (rc == SQLITE_CONSTRAINT_UNIQUE)
                 ? "a record of class " + record.classSymbol + " with key " + record.key + " is already there"
                 : connection_->LastError();
    UndoChange(error);
    return false;
  }
  // The id SQLite gave the new records row; every attribute row refers to it.
  const std::int64_t id = sqlite3_last_insert_rowid(connection_->handle());
  for (const auto& [number, value] : record.attributes) {
    s.addValue.BindInt(1, id).BindInt(2, number).BindInt(3, value.count).BindBlob(4, value.bytes);
    if (!StepDone(s.addValue, *connection_, error)) {
      UndoChange(error);
      return false;
    }
  }
  // The counters grow only after RELEASE succeeds, so a record that failed part way is never
  // counted.
  if (!StepDone(s.release, *connection_, error)) {
    UndoChange(error);
    return false;
  }
  pendingBytes_ += recordBytes;
  ++pendingChanges_;
  // A tight save commits at once, so a lack of room shows on this record rather than on a later
  // one.
  if (tight || pendingBytes_ >= kBatchBytes) return Commit(error);
  return true;
}

// True with *id empty when no record matches; false only on a database error.
bool ProductDatabase::FindRecordId(std::string_view classSymbol, std::string_view key,
                                   std::optional<std::int64_t>* id, std::string* error) {
  Statements& s = *statements_;
  s.findRecord.BindText(1, classSymbol).BindText(2, key);
  const int rc = s.findRecord.Step();
  id->reset();
  if (rc == SQLITE_ROW) *id = s.findRecord.ColumnInt(0);
  s.findRecord.Reset();
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
  *error = connection_->LastError();
  return false;
}

bool ProductDatabase::Delete(std::string_view classSymbol, std::string_view key, bool* removed,
                             std::string* error) {
  *removed = false;
  if (readOnly_ || closed_) {
    *error = "the database is open for reading only";
    return false;
  }
  // The lookup runs before any transaction begins, so deleting a missing record writes nothing and
  // succeeds with *removed false.
  std::optional<std::int64_t> found;
  if (!FindRecordId(classSymbol, key, &found, error)) return false;
  if (!found) return true;  // nothing to remove
  const std::int64_t id = *found;
  Statements& s = *statements_;
  if (!BeginIfNeeded(error) || !StepDone(s.savepoint, *connection_, error)) return false;
  // Values go before the record row, both by id and in one savepoint, so a failure leaves both in
  // place.
  s.removeValues.BindInt(1, id);
  s.removeRecord.BindInt(1, id);
  if (!StepDone(s.removeValues, *connection_, error) || !StepDone(s.removeRecord, *connection_, error) ||
      !StepDone(s.release, *connection_, error)) {
    UndoChange(error);
    return false;
  }
  // A delete adds nothing to pendingBytes_, so deletes alone never reach kBatchBytes; they stay
  // pending until a later commit or Close.
  ++pendingChanges_;
  *removed = true;
  return true;
}

// A missing record gives false with *error empty and a database error gives false with a message;
// qbfindrec tells the two apart this way.
bool ProductDatabase::Find(std::string_view classSymbol, std::string_view key, Record* record,
                           std::string* error) {
  error->clear();
  if (closed_) {
    *error = "the database is closed";
    return false;
  }
  std::optional<std::int64_t> id;
  if (!FindRecordId(classSymbol, key, &id, error) || !id) return false;
  Statements& s = *statements_;
  Record found;
  found.classSymbol = std::string(classSymbol);
  found.key = std::string(key);
  s.readValues.BindInt(1, *id);
  int step;
  // Rows come in number order; each becomes one attribute with its count and raw bytes.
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

// Every record's class and key, sorted by class then key. The vector is emptied first and filled
// row by row, so after a failed step it may hold part of the list.
bool ProductDatabase::List(std::vector<std::pair<std::string, std::string>>* records, std::string* error) {
  records->clear();
  if (closed_) {
    *error = "the database is closed";
    return false;
  }
  Statements& s = *statements_;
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

// The key at a 0-based position among one class's keys in key order: index 2 with keys A, B and C
// gives C. False with *error empty for a negative index, a closed database or a position past the
// end; false with a message only on a database error.
bool ProductDatabase::KeyAt(std::string_view classSymbol, std::int64_t index, std::string* key,
                            std::string* error) {
  error->clear();
  if (index < 0 || closed_) return false;
  Statements& s = *statements_;
  s.keyAt.BindText(1, classSymbol).BindInt(2, index);
  const int rc = s.keyAt.Step();
  if (rc == SQLITE_ROW) *key = s.keyAt.ColumnBytes(0);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) *error = connection_->LastError();
  s.keyAt.Reset();
  return rc == SQLITE_ROW;
}

}  // namespace qbase
