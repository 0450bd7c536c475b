// The database file (".qpd"): records (class symbol, key) and their attribute values.
//
// Durability: every Save, and every Delete that removed something, is one SQLite transaction committed
// before the call returns. While a database is open for writing the file runs with a write-ahead log
// beside it ("<file>-wal"); closing folds the log back into the file and removes it, so a closed
// database is one self-contained file. A crash of the process at any moment leaves a consistent file:
// the next open recovers every committed record from the log.
#pragma once

#include <cstdint>
#include <memory>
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

  // Adds the record with all its attributes in one transaction. Fails, changing nothing, when a record
  // of the same class and key exists or the file cannot be written.
  bool Save(const Record& record, std::string* error);

  // Removes the record of that class and key with its attributes. *removed tells whether there was
  // one. A failure changes nothing.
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
  ProductDatabase(std::unique_ptr<Connection> connection, bool readOnly);
  bool PrepareStatements(std::string* error);
  bool Rollback();

  std::unique_ptr<Connection> connection_;
  bool readOnly_;
  struct Statements;
  std::unique_ptr<Statements> statements_;
};

}  // namespace qbase
