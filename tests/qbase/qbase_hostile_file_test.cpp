// Database files from a web server are untrusted: every file that is not exactly of this library's format, or
// that has something beside it SQLite would read or follow, gives a negative handle and a clear error, and
// neither the file nor its folder (nor a file elsewhere that it names) changes by a single byte. The library's
// readers and writers and the qbase tool's listing are tried on each.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase_files.h"
#if !defined(_WIN32)
#include "test_common/child_process.h"
#include "test_common/paths.h"
#endif

namespace qbase_test {
namespace {

namespace fs = std::filesystem;

// Every file in a folder with its length and a digest of its bytes (short enough to print on a failure).
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(Path(folder))) {
    const std::string bytes = ReadFile(entry.path().u8string());
    files[entry.path().filename().u8string()] =
        std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

std::uint32_t PageSize(const std::string& bytes) {
  return (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
}

class HostileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qbsetwarningmode(0);
    dictionary_ = folder_.Dictionary();
    const std::string path = folder_.File("sound.qpd");
    std::string error;
    ASSERT_TRUE(qbase::ProductDatabase::Create(path, &error)) << error;
    auto database = qbase::ProductDatabase::Open(path, false, &error);
    ASSERT_TRUE(database) << error;
    qbase::Record record;
    record.classSymbol = "QMD";
    record.key = "QM-1";
    ASSERT_TRUE(database->Save(record, &error) && database->Close(&error)) << error;
    database.reset();
    database_ = ReadFile(path);
    dictionaryBytes_ = ReadFile(dictionary_);
  }

  // The bytes of `bytes` after plain SQLite ran `sql` on them.
  std::string Changed(const std::string& bytes, const char* sql) {
    const std::string path = folder_.File("changing");
    WriteFile(path, bytes);
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) << sqlite3_errmsg(db);
    sqlite3_close(db);
    std::string changed = ReadFile(path);
    RemoveFile(path);
    return changed;
  }

  // A write-ahead log with one more record, as a writer in that mode leaves it beside its file (copied while
  // the writer still had the file open).
  std::string WriteAheadLog() {
    const std::string path = folder_.File("logging");
    WriteFile(path, database_);
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT INTO records(class, key) VALUES ('QMD', 'W');",
                                      nullptr, nullptr, nullptr));
    std::string log = ReadFile(path + "-wal");
    sqlite3_close(db);
    RemoveFile(path);
    return log;
  }

  // A rollback journal whose closing record names `victim` as its super-journal, which SQLite deletes once it
  // has rolled the journal back.
  static std::string JournalNaming(const std::string& victim, std::uint32_t pageSize) {
    const std::string magic = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    auto be32 = [](std::uint32_t v) {
      return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
    };
    std::string journal = magic + be32(0) + be32(0) + be32(1) + be32(512) + be32(pageSize);
    journal.resize(512, '\0');
    std::uint32_t sum = 0;
    for (unsigned char c : victim) sum += static_cast<std::uint32_t>(static_cast<signed char>(c));
    journal += be32(0x40000000 / pageSize + 1) + victim + be32(static_cast<std::uint32_t>(victim.size())) + be32(sum) +
               magic;
    return journal;
  }

  ScratchFolder folder_;
  std::string dictionary_;
  std::string database_;
  std::string dictionaryBytes_;
};

TEST_F(HostileFileTest, EveryHostileFileIsRefusedAndNothingChanges) {
  const std::uint32_t page = PageSize(database_);
  ASSERT_GE(database_.size(), 4u * page);
  // Page 1 holds the schema: its b-tree header follows the 100-byte file header.
  std::string manyCells = database_;
  manyCells[103] = '\xff', manyCells[104] = '\xff';  // more cells than the page can hold
  std::string hugeCell = database_;
  const std::size_t firstCell = (static_cast<unsigned char>(hugeCell[108]) << 8) | static_cast<unsigned char>(hugeCell[109]);
  hugeCell.replace(firstCell, 4, "\x87\xff\xff\x7f");  // a payload of about 2^28 bytes in a 4 KiB page
  const std::string victim = folder_.File("victim.txt");
  WriteFile(victim, "not a list of journals");
  const std::string wal = WriteAheadLog();
  ASSERT_FALSE(wal.empty());

  struct Case {
    const char* what;
    bool dictionary;                            // opened as a dictionary, else as a database
    std::map<std::string, std::string> files;   // "file" and what lies beside it
    const char* error;                          // part of the error text
  } cases[] = {
      {"not SQLite", false, {{"file", "PK\x03\x04 a zip archive, say" + std::string(4000, 'z')}}, "no SQLite header"},
      {"cut inside a page", false, {{"file", database_.substr(0, database_.size() - page / 2)}}, "cut short"},
      {"pages missing", false, {{"file", database_.substr(0, 2 * page)}}, "cut short"},
      {"write-ahead-log mode", false, {{"file", Changed(database_, "PRAGMA journal_mode=WAL;")}}, "write-ahead-log mode"},
      {"write-ahead-log mode with its log", false,
       {{"file", Changed(database_, "PRAGMA journal_mode=WAL;")}, {"file-wal", wal}}, "write-ahead-log mode"},
      {"a leftover log beside", false, {{"file", database_}, {"file-wal", wal}}, "write-ahead log lies beside"},
      {"a leftover index beside", false, {{"file", database_}, {"file-shm", std::string(32768, '\0')}},
       "write-ahead log lies beside"},
      {"a journal naming another file", false, {{"file", database_}, {"file-journal", JournalNaming(victim, page)}},
       "names another file"},
      {"trigger", false,
       {{"file", Changed(database_, "CREATE TRIGGER t AFTER INSERT ON records BEGIN DELETE FROM records; END;")}},
       "holds a trigger \"t\""},
      {"view", false, {{"file", Changed(database_, "CREATE VIEW v AS SELECT key FROM records;")}}, "holds a view \"v\""},
      {"another column", false, {{"file", Changed(database_, "ALTER TABLE records ADD COLUMN extra TEXT;")}},
       "holds a table \"records\""},
      {"a table missing", false, {{"file", Changed(database_, "DROP TABLE attribute_values;")}},
       "tables of this library are missing"},
      {"a schema page with more cells than room", false, {{"file", manyCells}}, "schema cannot be read"},
      {"a schema cell larger than its page", false, {{"file", hugeCell}}, "schema cannot be read"},
      {"dictionary with a trigger", true,
       {{"file", Changed(dictionaryBytes_, "CREATE TRIGGER t BEFORE DELETE ON record_classes BEGIN SELECT 1; END;")}},
       "holds a trigger \"t\""},
      {"dictionary in write-ahead-log mode", true, {{"file", Changed(dictionaryBytes_, "PRAGMA journal_mode=WAL;")}},
       "write-ahead-log mode"},
      // Element sizes the attribute's type does not have: an insertion would read past the caller's value.
      {"dictionary with a huge element", true,
       {{"file", Changed(dictionaryBytes_, "UPDATE attribute_definitions SET element_size = 100000 WHERE number = 1650;")}},
       "attribute 1650 is defined with elements of 100000 bytes"},
      {"dictionary with a known element too large", true,
       {{"file", Changed(dictionaryBytes_, "UPDATE attribute_definitions SET element_size = 23 WHERE number = 1650;")}},
       "attribute 1650 (AirDeviceDimData) is defined with elements of 23 bytes; its type needs 22"},
      {"dictionary with a size that wraps to the right one", true,
       {{"file", Changed(dictionaryBytes_,
                         "UPDATE attribute_definitions SET element_size = 4294967318 WHERE number = 1650;")}},
       "attribute 1650 is defined with elements of 4294967318 bytes"},
      {"dictionary with a wide text", true,
       {{"file", Changed(dictionaryBytes_, "UPDATE attribute_definitions SET element_size = 4 WHERE number = 1562;")}},
       "attribute 1562 (ProductCodeALL) is defined with elements of 4 bytes; its type needs 1"},
      {"dictionary with a binary attribute made a text", true,
       {{"file", Changed(dictionaryBytes_, "UPDATE attribute_definitions SET is_text = 1 WHERE number = 1110;")}},
       "attribute 1110 (Shape) is defined as a text; its type is binary"},
      {"dictionary with an unknown wide text", true,
       {{"file", Changed(dictionaryBytes_,
                         "INSERT INTO attribute_definitions(number, element_size, is_text) VALUES (7000, 3, 1);")}},
       "attribute 7000 is a text defined with elements of 3 bytes; a text needs 1"},
  };
  const std::string victimBefore = ReadFile(victim);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = folder_.File("case " + std::to_string(++number));
    fs::create_directory(Path(folder));
    for (const auto& [name, bytes] : c.files) WriteFile(folder + "/" + name, bytes);
    const std::string file = folder + "/file";
    const auto before = Snapshot(folder);

    if (c.dictionary) {
      EXPECT_LT(ddq_opendatabase(Ansi(file).c_str(), 1, 0), 0);
      EXPECT_NE(std::string(qblasterror()).find(c.error), std::string::npos) << qblasterror();
      EXPECT_LT(qbopendatabase(Ansi(file).c_str(), Ansi(folder_.Database()).c_str(), 0), 0);
    } else {
      EXPECT_LT(qbopendatabase(Ansi(dictionary_).c_str(), Ansi(file).c_str(), 0), 0);
      EXPECT_NE(std::string(qblasterror()).find(c.error), std::string::npos) << qblasterror();
      EXPECT_LT(qbopendatabase("", Ansi(file).c_str(), QB_OPEN_READONLY), 0);
      EXPECT_NE(std::string(qblasterror()).find(c.error), std::string::npos) << qblasterror();
#if !defined(_WIN32)  // the tests start programs on POSIX only (tests/common has no Windows child process yet)
      const test_common::ProgramRun list = test_common::RunProgram(test_common::ProgramPath("qbase"), {"list", file});
      EXPECT_EQ(list.exitCode, 1);
      EXPECT_NE(list.errors.find(c.error), std::string::npos) << list.errors;
      EXPECT_EQ(list.output, "");
#endif
    }
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_EQ(ReadFile(victim), victimBefore) << "the file the journal names";
  }
}

// A file of this library's own with nothing beside it still opens everywhere: the checks refuse only the
// hostile ones.
TEST_F(HostileFileTest, TheSoundFileStillOpens) {
  const std::string file = folder_.File("sound.qpd");
  const QBHANDLE reader = qbopendatabase("", Ansi(file).c_str(), QB_OPEN_READONLY);
  ASSERT_GE(reader, 0) << qblasterror();
  QBRECORD record = qbfindrec(reader, "QMD", "QM-1", 0);
  EXPECT_NE(record, nullptr);
  qbreleaserec(record);
  qbclosedatabase(reader);
  const QBHANDLE writer = qbopendatabase(Ansi(dictionary_).c_str(), Ansi(file).c_str(), 0);
  EXPECT_GE(writer, 0) << qblasterror();
  qbclosedatabase(writer);
#if !defined(_WIN32)  // the tests start programs on POSIX only (tests/common has no Windows child process yet)
  const test_common::ProgramRun list = test_common::RunProgram(test_common::ProgramPath("qbase"), {"list", file});
  EXPECT_EQ(list.output, "QMD\tQM-1\n") << list.errors;
#endif
}

}  // namespace
}  // namespace qbase_test
