// The database file (".qpd"): records (class symbol, key) and their attribute values.
//
// Durability. Saves and deletes of one open database are gathered in a SQLite transaction that is
// committed (and flushed to disk) when the database is closed, when the changes gathered reach
// kBatchBytes, and before and after every save while the file system is short of room (less free space,
// or a smaller file-size limit, than twice the gathered bytes plus kRoomMargin). So:
//  - every record Save reported saved is in the file once Close has succeeded;
//  - while room is tight each save is committed on its own, so a full disk fails the save that does not
//    fit and leaves the file as it was;
//  - a crash of the process at any moment leaves a consistent file holding what was last committed
//    (SQLite's rollback journal undoes a commit that was cut short);
//  - other connections see gathered changes only once they are committed.
// Pages of a large batch may reach the file before its commit; SQLite's journal keeps them undoable.
// Should writing still fail (an I/O error, or room taken by another program meanwhile), the changes
// gathered since the last commit are lost; the failing call says so.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qbase/record.h"

namespace qbase {

class Connection;
class Statement;

class ProductDatabase {
 public:
  static constexpr std::uint64_t kBatchBytes = 16u << 20;
  static constexpr std::uint64_t kRoomMargin = 1u << 20;

  // Writes a new, empty database file; fails when the file exists already. A failed creation leaves no
  // file behind.
  static bool Create(const std::string& path, std::string* error);

  // Opens an existing database file. Fails (null, *error set) when it is missing, empty, not SQLite or
  // not a database of this library. A file that cannot be written opens read-only.
  static std::unique_ptr<ProductDatabase> Open(const std::string& path, bool readOnly, std::string* error);

  ~ProductDatabase();
  ProductDatabase(const ProductDatabase&) = delete;
  ProductDatabase& operator=(const ProductDatabase&) = delete;

  bool read_only() const { return readOnly_; }

  // Commits what was gathered. The destructor closes too, without telling about a failure.
  bool Close(std::string* error);
  // Closes as a close whose final commit fails: what was gathered since the last commit is rolled back and
  // *error says how much was lost (the fault switch of qbclosedatabase).
  void CloseFailingCommit(const std::string& reason, std::string* error);

  // Adds the record with all its attributes. Fails, adding nothing, when a record of the same class and
  // key exists or the file cannot be written.
  bool Save(const Record& record, std::string* error);

  // Removes the record of that class and key with its attributes. *removed tells whether there was
  // one. A failure removes nothing.
  bool Delete(std::string_view classSymbol, std::string_view key, bool* removed, std::string* error);

  // Reads the record of that class and key. Returns true and fills *record when it is there; returns
  // false with *error empty when it is not, false with *error set when reading failed.
  bool Find(std::string_view classSymbol, std::string_view key, Record* record, std::string* error);

  // Every record's class and key, ordered by class then key (bytes).
  bool List(std::vector<std::pair<std::string, std::string>>* records, std::string* error);

  // Key of the index-th record (0-based, keys in byte order) of a class; false with *error empty when
  // there is none.
  bool KeyAt(std::string_view classSymbol, std::int64_t index, std::string* key, std::string* error);

 private:
  ProductDatabase(std::unique_ptr<Connection> connection, std::string path, bool readOnly);
  bool PrepareStatements(std::string* error);
  bool InTransaction() const;
  bool BeginIfNeeded(std::string* error);
  bool Commit(std::string* error);
  // Undoes the savepoint of the failed change; when SQLite has dropped the whole transaction instead,
  // adds to *error what was lost with it.
  void UndoChange(std::string* error);
  bool HasRoomFor(std::uint64_t bytes) const;
  // The row id of the record (class, key) in *id, or no id when there is none; false with *error when the
  // look-up itself failed.
  bool FindRecordId(std::string_view classSymbol, std::string_view key, std::optional<std::int64_t>* id,
                    std::string* error);

  std::unique_ptr<Connection> connection_;
  std::string path_;
  bool readOnly_;
  bool closed_ = false;
  std::uint64_t pendingBytes_ = 0;    // attribute bytes gathered since the last commit
  std::uint64_t pendingChanges_ = 0;  // saves and deletes gathered since the last commit
  struct Statements;
  std::unique_ptr<Statements> statements_;
};

}  // namespace qbase
