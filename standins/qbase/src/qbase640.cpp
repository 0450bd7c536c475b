// The C API of Qbase640.dll over the dictionary and database classes. Calls are serialised by one lock;
// handles are looked up in tables, records are heap objects owned by the caller.
#include "qbase/qbase640.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ansi_path.h"
#include "fault_points.h"
#include "handle_table.h"
#include "qbase/dictionary.h"
#include "qbase/product_database.h"
#include "qbase/record.h"

// A record handed out by qbcreaterec or qbfindrec, owned by the caller until qbreleaserec.
// database and databaseSerial together tie it to one opening: a closed handle's number can go to a
// later database, but that entry gets a new serial, so the record is refused there.
struct QbRecord {
  // Created records take attributes and may be saved once; found records are only read.
  enum class Origin { kCreated, kFound };
  Origin origin;
  QBHANDLE database;
  std::uint64_t databaseSerial;
  // Set by a successful qbsaverec so that a second save of the same record is refused.
  bool saved = false;
  std::string badReason;  // non-empty: an earlier qbinsertatt failed and the record must not be saved
  qbase::Record data;
};

namespace {

// What one database handle owns; destroyed when qbclosedatabase takes it from the table.
struct OpenDatabase {
  std::optional<qbase::Dictionary> dictionary;  // absent when opened without a dictionary (reading only)
  std::unique_ptr<qbase::ProductDatabase> file;
};

// Guards both handle tables and all use of the dictionaries and databases in them; the accessors
// that read only the caller's own record don't take it.
std::mutex gLock;
// Nonzero makes Fail also print to standard error; it starts on until qbsetwarningmode(0).
std::atomic<int> gWarnings{1};
// The two tables number separately, so a dictionary and a database may share a handle number.
qbase::HandleTable<qbase::Dictionary> gDictionaries;
qbase::HandleTable<OpenDatabase> gDatabases;
// Static TLS: the library is loaded after the program started, and a dynamic TLS block (one malloc'd per thread
// on first use) is what the sanitizer runtime of GCC 12 and clang 14 sometimes misreads as an old glibc's
// block with a header in front, sending LeakSanitizer's scan of the threads at exit into unmapped memory.
#if defined(_WIN32)
thread_local std::string tLastError;
#else
// Each thread keeps its own last error, so qblasterror reports what the calling thread's own calls
// left.
__attribute__((tls_model("initial-exec"))) thread_local std::string tLastError;
#endif

// Keeps the failure for qblasterror and tells standard error while warnings are on.
void Fail(const char* call, const std::string& what) {
  // The message reads "call: what", e.g. "qbsaverec: no record".
  tLastError = std::string(call) + ": " + what;
  if (gWarnings.load() != 0) std::fprintf(stderr, "Qbase640: %s\n", tLastError.c_str());
}

void Succeed() { tLastError.clear(); }

// Callers pass paths as on Windows: in the ANSI code page (Windows-1252), either separator, any letter case.
// The file system's path, or "" (after Fail) for a path that cannot name a file.
std::string FileSystemPath(const char* call, const char* ansiPath) {
  // An empty result means no usable file path; the message shows the caller's text converted from
  // the ANSI code page to UTF-8.
  std::string path = qbase::FileSystemPathOfAnsi(ansiPath);
  if (path.empty()) Fail(call, std::string("invalid path \"") + qbase::Utf8OfAnsi(ansiPath) + "\"");
  return path;
}

}  // namespace

extern "C" {

// Any nonzero mode turns warnings on; the value is atomic, so no lock is taken.
void qbsetwarningmode(int mode) { gWarnings.store(mode); }

// Loads a dictionary file alone and returns its handle, or -1 with the reason kept by Fail; mode
// and flags are not used.
QBHANDLE ddq_opendatabase(const char* path, int16_t /*mode*/, int /*flags*/) {
  if (path == nullptr) {
    Fail("ddq_opendatabase", "no path");
    return -1;
  }
  if (const auto reason = qbase::FaultReason("ddq_opendatabase")) {
    Fail("ddq_opendatabase", *reason);
    return -1;
  }
  const std::string file = FileSystemPath("ddq_opendatabase", path);
  if (file.empty()) return -1;
  std::string error;
  // The file is read before the lock is taken, so a slow load does not hold up calls on other
  // handles.
  std::optional<qbase::Dictionary> dictionary = qbase::Dictionary::Load(file, &error);
  if (!dictionary) {
    Fail("ddq_opendatabase", error);
    return -1;
  }
  std::lock_guard<std::mutex> lock(gLock);
  // When the table is full the handle is -1 and the loaded dictionary is destroyed with its
  // unique_ptr.
  const QBHANDLE handle = gDictionaries.Add(std::make_unique<qbase::Dictionary>(std::move(*dictionary)));
  if (handle < 0) {
    Fail("ddq_opendatabase", "too many open dictionaries");
  } else {
    Succeed();
  }
  return handle;
}

void ddq_releasedatabase(QBHANDLE dictionary) {
  std::lock_guard<std::mutex> lock(gLock);
  // The dictionary handed back by Remove is destroyed at the end of this statement, still under
  // the lock.
  if (!gDictionaries.Remove(dictionary)) Fail("ddq_releasedatabase", "not an open dictionary handle");
}

// Returns 1 and writes the identifier of the class with that symbol, or 0 with *classId unchanged.
int ddq_classsymboltoID(QBHANDLE dictionary, const char* symbol, QBCLASSID* classId) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDictionaries.Find(dictionary);
  if (entry == nullptr) {
    Fail("ddq_classsymboltoID", "not an open dictionary handle");
    return 0;
  }
  if (symbol == nullptr || classId == nullptr) {
    Fail("ddq_classsymboltoID", "no class symbol or no place for the identifier");
    return 0;
  }
  if (const auto reason = qbase::FaultReason("ddq_classsymboltoID")) {
    Fail("ddq_classsymboltoID", *reason);
    return 0;
  }
  const qbase::RecordClass* found = entry->object->FindClass(std::string_view(symbol));
  if (found == nullptr) {
    Fail("ddq_classsymboltoID", std::string("unknown record class '") + symbol + "'");
    return 0;
  }
  *classId = found->id;
  Succeed();
  return 1;
}

// Only QB_OPEN_READONLY is looked at in flags. The dictionary is optional: without one the file
// opens read only, and calls that need class identifiers or attribute definitions are refused.
QBHANDLE qbopendatabase(const char* dictionaryPath, const char* databasePath, int flags) {
  if (databasePath == nullptr) {
    Fail("qbopendatabase", "no database path");
    return -1;
  }
  if (const auto reason = qbase::FaultReason("qbopendatabase")) {
    Fail("qbopendatabase", *reason);
    return -1;
  }
  const std::string databaseFile = FileSystemPath("qbopendatabase", databasePath);
  if (databaseFile.empty()) return -1;
  // Owned by a unique_ptr until it is in the table, so each early return frees whatever was
  // loaded.
  auto database = std::make_unique<OpenDatabase>();
  std::string error;
  bool readOnly = (flags & QB_OPEN_READONLY) != 0;
  if (dictionaryPath != nullptr && *dictionaryPath != '\0') {
    const std::string dictionaryFile = FileSystemPath("qbopendatabase", dictionaryPath);
    if (dictionaryFile.empty()) return -1;
    database->dictionary = qbase::Dictionary::Load(dictionaryFile, &error);
    if (!database->dictionary) {
      Fail("qbopendatabase", error);
      return -1;
    }
  } else {
    readOnly = true;  // without definitions nothing can be written
  }
  // ProductDatabase::Open may make the file read only on its own when it cannot be written.
  database->file = qbase::ProductDatabase::Open(databaseFile, readOnly, &error);
  if (!database->file) {
    Fail("qbopendatabase", error);
    return -1;
  }
  std::lock_guard<std::mutex> lock(gLock);
  const QBHANDLE handle = gDatabases.Add(std::move(database));
  if (handle < 0) {
    Fail("qbopendatabase", "too many open databases");
  } else {
    Succeed();
  }
  return handle;
}

void qbclosedatabase(QBHANDLE database) {
  std::unique_ptr<OpenDatabase> closing;
  {
    std::lock_guard<std::mutex> lock(gLock);
    // Once removed, the handle can't be found by another thread, so the close goes on without the
    // lock.
    closing = gDatabases.Remove(database);
  }
  if (!closing) {
    Fail("qbclosedatabase", "not an open database handle");
    return;
  }
  // Outside the lock: the last commit may take a moment.
  std::string error;
  // A fault point here closes as if the final commit had failed, rolling back and reporting the
  // lost changes.
  if (const auto reason = qbase::FaultReason("qbclosedatabase")) {
    closing->file->CloseFailingCommit(*reason, &error);
    Fail("qbclosedatabase", error);
  } else if (!closing->file->Close(&error)) {
    Fail("qbclosedatabase", error);
  }
}

namespace {

// The open database of a handle and the class symbol of *classId; null (after Fail) when either is bad.
const char* ResolveClass(const char* call, OpenDatabase* database, const QBCLASSID* classId) {
  if (classId == nullptr) {
    Fail(call, "no class identifier");
    return nullptr;
  }
  if (!database->dictionary) {
    Fail(call, "the database was opened without a dictionary");
    return nullptr;
  }
  const qbase::RecordClass* found = database->dictionary->FindClass(*classId);
  if (found == nullptr) {
    Fail(call, "class identifier " + std::to_string(*classId) + " is not in the dictionary");
    return nullptr;
  }
  return found->symbol.c_str();
}

}  // namespace

// Deleting a record that is not there also succeeds; the caller cannot tell the two apart.
void qbdeleterec(QBHANDLE database, const QBCLASSID* classId, const char* key) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) {
    Fail("qbdeleterec", "not an open database handle");
    return;
  }
  const char* symbol = ResolveClass("qbdeleterec", entry->object.get(), classId);
  if (symbol == nullptr) return;
  if (key == nullptr) {
    Fail("qbdeleterec", "no key");
    return;
  }
  if (const auto reason = qbase::FaultReason("qbdeleterec")) {
    Fail("qbdeleterec", *reason);
    return;
  }
  bool removed = false;
  std::string error;
  if (!entry->object->file->Delete(symbol, key, &removed, &error)) {
    Fail("qbdeleterec", error);
    return;
  }
  Succeed();
}

// The record lives only in memory until qbsaverec, and the caller frees it with qbreleaserec,
// saved or not.
QBRECORD qbcreaterec(QBHANDLE database, const QBCLASSID* classId, const char* key) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) {
    Fail("qbcreaterec", "not an open database handle");
    return nullptr;
  }
  const char* symbol = ResolveClass("qbcreaterec", entry->object.get(), classId);
  if (symbol == nullptr) return nullptr;
  if (const auto reason = qbase::FaultReason("qbcreaterec")) {
    Fail("qbcreaterec", *reason);
    return nullptr;
  }
  if (key == nullptr) {
    Fail("qbcreaterec", "no key");
    return nullptr;
  }
  // entry->serial ties the record to this opening of the database, not only to its handle number.
  auto* record = new QbRecord{QbRecord::Origin::kCreated, database, entry->serial, false, {}, {}};
  record->data.classSymbol = symbol;
  record->data.key = key;
  Succeed();
  return record;
}

// Sets or replaces one attribute of a created record. Any failure marks the record bad, so a later
// qbsaverec returns -4 rather than save it without that value.
void qbinsertatt(QBHANDLE database, QBRECORD* recordAddress, int16_t number, const void* value, int16_t count) {
  if (recordAddress == nullptr || *recordAddress == nullptr) {
    Fail("qbinsertatt", "no record");
    return;
  }
  QbRecord* record = *recordAddress;
  // Only the first failure is kept as the reason; later failures report that first reason again.
  auto markBad = [record, number](const std::string& why) {
    if (record->badReason.empty()) record->badReason = "attribute " + std::to_string(number) + ": " + why;
    Fail("qbinsertatt", record->badReason);
  };
  // The record pointer is checked before the lock, since the record belongs to the caller and not
  // to a table.
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) return markBad("not an open database handle");
  if (record->database != database || record->databaseSerial != entry->serial) {
    return markBad("the record belongs to another database");
  }
  if (record->origin != QbRecord::Origin::kCreated) return markBad("a record read from the file is not changed");
  const qbase::AttributeDefinition* definition =
      entry->object->dictionary ? entry->object->dictionary->FindAttribute(number) : nullptr;
  if (definition == nullptr) return markBad("not defined in the dictionary");
  if (count < 0) return markBad("negative count");
  if (count > 0 && value == nullptr) return markBad("no value");
  if (const auto reason = qbase::FaultReason("qbinsertatt")) return markBad(*reason);
  // operator[] adds the attribute or overwrites an earlier value with the same number.
  qbase::AttributeValue& stored = record->data.attributes[number];
  stored.count = count;
  if (count == 0) {
    stored.bytes.clear();
  } else {
    // The value is count elements of the defined size: count 3 of an attribute with element size 8
    // copies 24 bytes; text has size 1, so count is its byte length.
    stored.bytes.assign(static_cast<const char*>(value), static_cast<std::size_t>(count) * definition->elementSize);
  }
  Succeed();
}

// Returns 0 on success; -1 for a bad handle, -2 for no record, -3 for a record of another
// database, a found record or one already saved, -4 for a record marked bad, -5 for a failed write
// and -6 for an injected fault. The caller still releases the record.
int16_t qbsaverec(QBHANDLE database, QBRECORD record) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) {
    Fail("qbsaverec", "not an open database handle");
    return -1;
  }
  if (record == nullptr) {
    Fail("qbsaverec", "no record");
    return -2;
  }
  if (record->database != database || record->databaseSerial != entry->serial) {
    Fail("qbsaverec", "the record belongs to another database");
    return -3;
  }
  if (record->origin != QbRecord::Origin::kCreated) {
    Fail("qbsaverec", "a record read from the file is not saved again");
    return -3;
  }
  if (record->saved) {
    Fail("qbsaverec", "the record has been saved already");
    return -3;
  }
  if (!record->badReason.empty()) {
    Fail("qbsaverec", "record " + record->data.key + " not saved: " + record->badReason);
    return -4;
  }
  if (const auto reason = qbase::FaultReason("qbsaverec")) {
    Fail("qbsaverec", "record " + record->data.key + " not saved: " + *reason);
    return -6;
  }
  std::string error;
  if (!entry->object->file->Save(record->data, &error)) {
    Fail("qbsaverec", "record " + record->data.key + " not saved: " + error);
    return -5;
  }
  // Marked only after Save succeeds, so a failed save may be tried again.
  record->saved = true;
  Succeed();
  return 0;
}

// Looks up by class symbol, not identifier, so it works without a dictionary; flags are not used.
QBRECORD qbfindrec(QBHANDLE database, const char* classSymbol, const char* key, int /*flags*/) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) {
    Fail("qbfindrec", "not an open database handle");
    return nullptr;
  }
  if (classSymbol == nullptr || key == nullptr) {
    Fail("qbfindrec", "no class symbol or no key");
    return nullptr;
  }
  if (const auto reason = qbase::FaultReason("qbfindrec")) {
    Fail("qbfindrec", *reason);
    return nullptr;
  }
  qbase::Record found;
  std::string error;
  if (!entry->object->file->Find(classSymbol, key, &found, &error)) {
    // An empty error from Find means no such record, reported by class and key.
    Fail("qbfindrec", error.empty() ? std::string("no record of class ") + classSymbol + " with key " + key : error);
    return nullptr;
  }
  Succeed();
  return new QbRecord{QbRecord::Origin::kFound, database, entry->serial, false, {}, std::move(found)};
}

// Frees a record from qbcreaterec or qbfindrec; a null record does nothing.
void qbreleaserec(QBRECORD record) { delete record; }

// -1 for no record or no such attribute, so an attribute stored with count 0 returns 0 and is told
// apart.
int32_t qbgetattcount(QBRECORD record, int16_t number) {
  if (record == nullptr) return -1;
  auto it = record->data.attributes.find(number);
  return it == record->data.attributes.end() ? -1 : it->second.count;
}

// Returns the value's length in bytes, but copies only when the buffer holds it all: a 24-byte
// value with bufferSize 16 returns 24 and copies nothing, so a null buffer asks for the size.
int32_t qbgetatt(QBRECORD record, int16_t number, void* buffer, int32_t bufferSize) {
  if (record == nullptr) return -1;
  auto it = record->data.attributes.find(number);
  if (it == record->data.attributes.end()) return -1;
  const std::string& bytes = it->second.bytes;
  const auto size = static_cast<int32_t>(bytes.size());
  if (buffer != nullptr && bufferSize >= size && size > 0) std::memcpy(buffer, bytes.data(), bytes.size());
  return size;
}

int32_t qbgetattnumbercount(QBRECORD record) {
  return record == nullptr ? -1 : static_cast<int32_t>(record->data.attributes.size());
}

// index runs from 0 to one below qbgetattnumbercount, in the container's iteration order; advance
// walks there one step at a time.
int32_t qbgetattnumber(QBRECORD record, int32_t index) {
  if (record == nullptr || index < 0 || index >= static_cast<int32_t>(record->data.attributes.size())) return -1;
  auto it = record->data.attributes.begin();
  std::advance(it, index);
  return it->first;
}

// Returns the key's length and copies it with a NUL only when bufferSize exceeds that length, so a
// 4-character key needs 5. Also -1 without a new error when the class has no key at that index,
// negative ones included.
int32_t qbgetreckey(QBHANDLE database, const char* classSymbol, int32_t index, char* buffer, int32_t bufferSize) {
  std::lock_guard<std::mutex> lock(gLock);
  auto* entry = gDatabases.Find(database);
  if (entry == nullptr) {
    Fail("qbgetreckey", "not an open database handle");
    return -1;
  }
  if (classSymbol == nullptr) {
    Fail("qbgetreckey", "no class symbol");
    return -1;
  }
  std::string key;
  std::string error;
  if (!entry->object->file->KeyAt(classSymbol, index, &key, &error)) {
    if (!error.empty()) Fail("qbgetreckey", error);
    return -1;
  }
  const auto length = static_cast<int32_t>(key.size());
  if (buffer != nullptr && bufferSize > length) {
    std::memcpy(buffer, key.data(), key.size());
    buffer[length] = '\0';
  }
  return length;
}

// The pointer is into this thread's own error string and stays valid only until the thread's next
// call sets or clears it.
const char* qblasterror(void) { return tLastError.c_str(); }

}  // extern "C"
