// The SQLite layouts of the two files. A file is ours when its application id and format version match;
// everything else (another SQLite file, an older or newer layout) is refused.
#pragma once

#include <cstdint>

#include "file_identity.h"

namespace qbase {

inline constexpr std::int64_t kDictionaryApplicationId = 0x51424444;  // "QBDD"
inline constexpr std::int64_t kDatabaseApplicationId = 0x51425044;    // "QBPD"
inline constexpr std::int64_t kFormatVersion = 1;

inline constexpr const char* kDictionarySchema =
    "PRAGMA application_id = 1363297348;"  // kDictionaryApplicationId
    "PRAGMA user_version = 1;"
    "CREATE TABLE record_classes("
    "  id INTEGER PRIMARY KEY,"
    "  symbol TEXT NOT NULL UNIQUE);"
    "CREATE TABLE attribute_definitions("
    "  number INTEGER PRIMARY KEY CHECK (number BETWEEN 0 AND 32767),"
    "  element_size INTEGER NOT NULL CHECK (element_size > 0),"
    "  is_text INTEGER NOT NULL CHECK (is_text IN (0, 1)),"
    "  name TEXT NOT NULL DEFAULT '');";

inline constexpr const char* kDatabaseSchema =
    "PRAGMA application_id = 1363300420;"  // kDatabaseApplicationId
    "PRAGMA user_version = 1;"
    "CREATE TABLE records("
    "  id INTEGER PRIMARY KEY,"
    "  class TEXT NOT NULL,"
    "  key TEXT NOT NULL,"
    "  UNIQUE (class, key));"
    "CREATE TABLE attribute_values("
    "  record_id INTEGER NOT NULL,"
    "  number INTEGER NOT NULL,"
    "  count INTEGER NOT NULL,"
    "  value BLOB NOT NULL,"
    "  PRIMARY KEY (record_id, number)) WITHOUT ROWID;";

inline constexpr FileKind kDictionaryKind{kDictionaryApplicationId, kDictionarySchema, "dictionary"};
inline constexpr FileKind kDatabaseKind{kDatabaseApplicationId, kDatabaseSchema, "product database"};

}  // namespace qbase
