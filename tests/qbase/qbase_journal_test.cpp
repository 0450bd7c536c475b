// A journal that a crashed writer left beside an earlier database file of the same name is never rolled into
// the file that replaced it (a freshly downloaded database).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "test_common/wine.h"

namespace {

// Writes records with these keys into a new database file at path.
void MakeDatabase(const std::string& dictionary, const std::string& path, const std::vector<std::string>& keys) {
  std::string error;
  ASSERT_TRUE(qbase::ProductDatabase::Create(path, &error)) << error;
  const QBHANDLE database = qbopendatabase(qbase_test::Ansi(dictionary).c_str(), qbase_test::Ansi(path).c_str(), 0);
  ASSERT_GE(database, 0);
  const QBHANDLE ddq = ddq_opendatabase(qbase_test::Ansi(dictionary).c_str(), 1, 0);
  QBCLASSID classId = 0;
  ASSERT_NE(0, ddq_classsymboltoID(ddq, "dSilencerType", &classId));
  const std::string text(3000, 'p');
  for (const std::string& key : keys) {
    QBRECORD record = qbcreaterec(database, &classId, key.c_str());
    qbinsertatt(database, &record, 1507, text.data(), static_cast<std::int16_t>(text.size()));
    ASSERT_EQ(0, qbsaverec(database, record));
    qbreleaserec(record);
  }
  ddq_releasedatabase(ddq);
  qbclosedatabase(database);
}

// The journal of a write to path that spilled into the file, as a crash in the middle of the commit leaves
// it; copied to `copy` while the transaction was open, then the transaction is rolled back.
void CaptureHotJournal(const std::string& path, const std::string& copy) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; DELETE FROM attribute_values; DELETE FROM records;"
                                        "UPDATE records SET key = 'X';", nullptr, nullptr, nullptr));
  const std::string journal = qbase_test::ReadFile(path + "-journal");
  ASSERT_FALSE(journal.empty()) << "the write spilled into the file, behind a journal";
  qbase_test::WriteFile(copy, journal);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

std::vector<std::string> Keys(const std::string& path) {
  std::vector<std::string> keys;
  const QBHANDLE database = qbopendatabase("", qbase_test::Ansi(path).c_str(), QB_OPEN_READONLY);
  if (database < 0) return keys;
  char key[64];
  for (int i = 0; qbgetreckey(database, "dSilencerType", i, key, sizeof key) >= 0; ++i) keys.push_back(key);
  qbclosedatabase(database);
  return keys;
}

TEST(QbaseJournal, AStaleJournalIsNotRolledIntoAReplacedFile) {
  // Wine reports a file's last write as its creation time: there the birth of the new file cannot be told, and
  // the library leaves the journal alone, as on a POSIX file system that keeps no birth times.
  if (test_common::UnderWine()) GTEST_SKIP() << "Wine keeps no creation times";
  qbase_test::ScratchFolder folder;
  const std::string path = folder.File("output.qpd");
  const std::string oldJournal = folder.File("old-journal");
  const std::vector<std::string> oldKeys = {"OLD-1", "OLD-2", "OLD-3", "OLD-4", "OLD-5", "OLD-6", "OLD-7", "OLD-8"};
  MakeDatabase(folder.Dictionary(), path, oldKeys);
  CaptureHotJournal(path, oldJournal);

  // The old file goes, a new one of the same name comes; the crashed writer's journal is still there.
  qbase_test::RemoveFile(path);
  MakeDatabase(folder.Dictionary(), path, {"NEW-1"});
  qbase_test::RenameFile(oldJournal, path + "-journal");

  EXPECT_EQ(std::vector<std::string>{"NEW-1"}, Keys(path));
  EXPECT_FALSE(qbase_test::Exists(path + "-journal")) << "the stale journal is gone";
  EXPECT_EQ("ok", qbase_test::IntegrityCheck(path));
}

TEST(QbaseJournal, TheJournalOfTheFileItselfStillRollsBack) {
  qbase_test::ScratchFolder folder;
  const std::string path = folder.File("output.qpd");
  const std::string saved = folder.File("saved-journal");
  MakeDatabase(folder.Dictionary(), path, {"A-1", "A-2", "A-3"});
  // The writer crashed with its changes half in the file: the file's own journal puts it back.
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; DELETE FROM attribute_values; DELETE FROM records;",
                                    nullptr, nullptr, nullptr));
  qbase_test::WriteFile(saved, qbase_test::ReadFile(path + "-journal"));
  const std::string halfWritten = qbase_test::ReadFile(path);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  qbase_test::WriteFile(path, halfWritten);  // rewrites the same file: its birth stays before the journal's
  qbase_test::RenameFile(saved, path + "-journal");

  // A reader never writes: it is refused, and the file and its journal stay as they are.
  EXPECT_LT(qbopendatabase("", qbase_test::Ansi(path).c_str(), QB_OPEN_READONLY), 0);
  EXPECT_NE(std::string(qblasterror()).find("did not finish"), std::string::npos) << qblasterror();
  EXPECT_EQ(halfWritten, qbase_test::ReadFile(path));
  EXPECT_TRUE(qbase_test::Exists(path + "-journal"));
  // The next writer rolls the journal back.
  const QBHANDLE writer = qbopendatabase(qbase_test::Ansi(folder.Dictionary()).c_str(), qbase_test::Ansi(path).c_str(), 0);
  ASSERT_GE(writer, 0) << qblasterror();
  qbclosedatabase(writer);
  EXPECT_EQ((std::vector<std::string>{"A-1", "A-2", "A-3"}), Keys(path));
  EXPECT_EQ("ok", qbase_test::IntegrityCheck(path));
}

}  // namespace
