// The product-database library opening a downloaded dictionary (.ddq) or database (.qpd): the file's bytes
// come from a web server. Input: one byte that says which file the rest is (bit 0: the dictionary, else the
// database; bit 1: the database opened read-only), then the file's bytes; the other file is a sound one.
// The run then does what the device import and the Vexor stand-in do with the files; every value it writes is
// exactly as large as its attribute's type, so a dictionary whose element sizes would make the library read
// past a caller's value is found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "qbase/qbase640.h"
#include "qbase/product_database.h"
#include "qbase/silencer_dictionary.h"

namespace {

std::string soundDictionary;
std::string soundDatabase;

// Reads every attribute of the record through the C API.
void ReadRecord(QBRECORD record) {
  const std::int32_t numbers = qbgetattnumbercount(record);
  for (std::int32_t i = 0; i < numbers; ++i) {
    const auto number = static_cast<std::int16_t>(qbgetattnumber(record, i));
    qbgetattcount(record, number);
    const std::int32_t length = qbgetatt(record, number, nullptr, 0);
    if (length > 0 && length < (1 << 24)) {
      std::string bytes(static_cast<std::size_t>(length), '\0');
      qbgetatt(record, number, bytes.data(), length);
    }
  }
}

// Every attribute of a silencer record, each value on the heap exactly as large as its type needs (as the
// device import passes them): a dictionary that makes the library copy more than that is caught here.
void WriteEveryAttribute(QBHANDLE database, QBRECORD* record) {
  for (const qbase::AttributeDefinition& type : qbase::SilencerAttributes()) {
    const std::size_t size = static_cast<std::size_t>(type.isText ? 7 : type.elementSize);
    const std::int16_t count = static_cast<std::int16_t>(type.isText ? 7 : 1);
    std::unique_ptr<char[]> value(new char[size]);
    std::memset(value.get(), 'B', size);
    qbinsertatt(database, record, static_cast<std::int16_t>(type.number), value.get(), count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qbsetwarningmode(0);
  const std::string folder = fuzz::ScratchFolder();
  std::string error;
  if (!qbase::CreateSilencerDictionary(folder + "/sound.ddq", &error) ||
      !qbase::ProductDatabase::Create(folder + "/sound.qpd", &error))
    std::abort();
  soundDictionary = fuzz::ReadBytes(folder + "/sound.ddq");
  soundDatabase = fuzz::ReadBytes(folder + "/sound.qpd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool fuzzedDictionary = (data[0] & 1) != 0;
  const bool readOnly = (data[0] & 2) != 0;
  const std::string folder = fuzz::ScratchFolder();
  const std::string dictionaryPath = folder + "/output.ddq";
  const std::string databasePath = folder + "/output.qpd";
  // A file left beside a database by an earlier run (journal, write-ahead log) must not carry over.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fuzz::RemoveTree(dictionaryPath + suffix);
    fuzz::RemoveTree(databasePath + suffix);
  }
  const std::string fuzzed(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!fuzz::WriteBytes(dictionaryPath, fuzzedDictionary ? fuzzed : soundDictionary) ||
      !fuzz::WriteBytes(databasePath, fuzzedDictionary ? soundDatabase : fuzzed))
    std::abort();

  const QBHANDLE dictionary = ddq_opendatabase(dictionaryPath.c_str(), 1, 0);
  QBCLASSID silencerClass = 0;
  const bool hasClass = dictionary >= 0 && ddq_classsymboltoID(dictionary, "dSilencerType", &silencerClass) != 0;
  const QBHANDLE database =
      qbopendatabase(dictionaryPath.c_str(), databasePath.c_str(), readOnly ? QB_OPEN_READONLY : 0);
  if (database >= 0) {
    for (const char* classSymbol : {"QMD", "dSilencerType"}) {
      for (std::int32_t i = 0; i < 64; ++i) {
        char key[64];
        const std::int32_t length = qbgetreckey(database, classSymbol, i, key, sizeof key);
        if (length < 0) break;
        if (length < static_cast<std::int32_t>(sizeof key)) {
          QBRECORD found = qbfindrec(database, classSymbol, key, 0);
          if (found != nullptr) ReadRecord(found);
          qbreleaserec(found);
        }
      }
    }
    QBRECORD found = qbfindrec(database, "QMD", "FUZZ", 0);
    qbreleaserec(found);
    if (hasClass) {
      // What the device import writes: a record replaced under its key.
      qbdeleterec(database, &silencerClass, "FUZZ-1");
      QBRECORD record = qbcreaterec(database, &silencerClass, "FUZZ-1");
      if (record != nullptr) {
        WriteEveryAttribute(database, &record);
        qbsaverec(database, record);
        qbreleaserec(record);
      }
    }
    qbclosedatabase(database);
  }
  if (dictionary >= 0) ddq_releasedatabase(dictionary);
  return 0;
}
