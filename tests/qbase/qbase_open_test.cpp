// Opening dictionaries and databases: files that are not ours, paths, and handles after they are closed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase_files.h"

namespace qbase_test {
namespace {

class OpenTest : public ::testing::Test {
 protected:
  // Runs before every test; the tests then judge failures by return values and the text of
  // qblasterror.
  void SetUp() override { qbsetwarningmode(0); }

  // A SQLite file with a table of its own, as another program would leave it.
  std::string ForeignSqliteFile() {
    // sqlite3_open creates the file in the scratch folder, and the exec gives it one table with
    // one row, so it is a sound SQLite file whose contents qbase did not write.
    const std::string path = folder_.File("foreign.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE records(id INTEGER, class TEXT, key TEXT); INSERT INTO records VALUES (1, 'a', 'b');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
  }

  // Every path in these tests comes from this folder; its Dictionary and Database calls hand back
  // files that the tests open as valid ones.
  ScratchFolder folder_;
};

// Neither call accepts a file that is not the kind it asks for, and neither changes such a file.
TEST_F(OpenTest, FilesThatAreNotOursGiveNegativeHandlesAndStayUntouched) {
  WriteFile(folder_.File("empty.ddq"), "");
  WriteFile(folder_.File("text.ddq"), "This is not a database.\n");
  // The explicit length 16 keeps the NUL that ends the SQLite header text; the 2000 filler bytes
  // after it make a file that starts like a database but is not one.
  WriteFile(folder_.File("garbage.ddq"), std::string("SQLite format 3\0", 16) + std::string(2000, '\x5a'));
  std::filesystem::create_directory(Path(folder_.File("folder.qpd")));
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", folder_.File("missing.ddq")},
      {"empty", folder_.File("empty.ddq")},
      {"not SQLite", folder_.File("text.ddq")},
      {"SQLite header, damaged", folder_.File("garbage.ddq")},
      {"SQLite but another program's", ForeignSqliteFile()},
      {"a folder", folder_.File("folder.qpd")},
  };
  // The valid dictionary and database are paired with each bad path, so each call can fail only
  // because of the one bad argument.
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read before the calls, so the comparison after them catches any bytes a failed open wrote.
    const std::string before = ReadFile(c.path);
    // A negative handle is the failure result, and a failed open must leave a non-empty error text
    // behind.
    EXPECT_LT(ddq_opendatabase(Ansi(c.path).c_str(), 1, 0), 0);
    EXPECT_NE(std::string(qblasterror()), "");
    // The bad path is tried first as the database with a good dictionary, then as the dictionary
    // with a good database.
    EXPECT_LT(qbopendatabase(Ansi(c.path).c_str(), Ansi(database).c_str(), 0), 0);
    EXPECT_LT(qbopendatabase(Ansi(dictionary).c_str(), Ansi(c.path).c_str(), 0), 0);
    EXPECT_EQ(ReadFile(c.path), before);
  }
  // The two kinds are not interchangeable.
  EXPECT_LT(ddq_opendatabase(Ansi(database).c_str(), 1, 0), 0);
  // Passing the same file for both arguments fails either way, since each argument must be its own
  // kind.
  EXPECT_LT(qbopendatabase(Ansi(database).c_str(), Ansi(database).c_str(), 0), 0);
  EXPECT_LT(qbopendatabase(Ansi(dictionary).c_str(), Ansi(dictionary).c_str(), 0), 0);
  EXPECT_LT(ddq_opendatabase(nullptr, 1, 0), 0);
  // Only the database path is tested with null here; a null dictionary path is accepted, as the
  // read-only test shows.
  EXPECT_LT(qbopendatabase(Ansi(dictionary).c_str(), nullptr, 0), 0);
}

TEST_F(OpenTest, PathsWithBlanksAndNonAsciiLettersWork) {
  // The scratch folder's own name has a blank and accented letters; the files add more.
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  // These checks guard the premise: without the blank and the non-ASCII bytes in the paths, the
  // opens below would prove nothing special.
  EXPECT_NE(dictionary.find(' '), std::string::npos);
  EXPECT_NE(database.find("\xC3\x84"), std::string::npos);
  QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
  QBHANDLE q = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  EXPECT_GE(d, 0) << qblasterror();
  EXPECT_GE(q, 0) << qblasterror();
  // The database handle is closed before the dictionary handle is released, the order used
  // throughout these tests.
  qbclosedatabase(q);
  ddq_releasedatabase(d);
}

TEST_F(OpenTest, ClosedHandlesAreRefused) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
  ASSERT_GE(d, 0);
  QBCLASSID silencer = 0;
  // The identifier stays in silencer after the dictionary is released and is used for qbcreaterec
  // below, so a class identifier outlives the handle that produced it.
  ASSERT_NE(ddq_classsymboltoID(d, "dSilencerType", &silencer), 0);
  ddq_releasedatabase(d);
  QBCLASSID id = 0;
  // A released handle gives 0, the same failure value an unknown symbol gives.
  EXPECT_EQ(ddq_classsymboltoID(d, "dSilencerType", &id), 0);
  ddq_releasedatabase(d);  // twice: ignored

  QBHANDLE q = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  ASSERT_GE(q, 0);
  // An unsaved record made while q is open; it stays in memory after the close and is used to
  // probe the saves that follow.
  QBRECORD pending = qbcreaterec(q, &silencer, "PENDING");
  ASSERT_NE(pending, nullptr);
  qbclosedatabase(q);
  qbclosedatabase(q);  // twice: ignored

  // Every call on the closed handle fails: creating and finding give null, saving and key lookup
  // give negatives, and the delete, which returns nothing, must just return.
  EXPECT_EQ(qbcreaterec(q, &silencer, "LATE"), nullptr);
  EXPECT_EQ(qbfindrec(q, "dSilencerType", "PENDING", 0), nullptr);
  EXPECT_LT(qbsaverec(q, pending), 0);
  qbdeleterec(q, &silencer, "PENDING");
  EXPECT_LT(qbgetreckey(q, "dSilencerType", 0, nullptr, 0), 0);

  // A new handle, even on the same file, is a different number and does not adopt the old record.
  QBHANDLE again = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  ASSERT_GE(again, 0);
  // Reopening the same files gives a new number, so a stale handle cannot reach the reopened
  // database.
  EXPECT_NE(again, q);
  EXPECT_LT(qbsaverec(again, pending), 0);
  // A -1 for index 0 shows that the database holds no silencer record at all.
  EXPECT_EQ(qbgetreckey(again, "dSilencerType", 0, nullptr, 0), -1) << "nothing was saved";
  // The test still owns pending and releases it once, after both handles have refused it.
  qbreleaserec(pending);
  qbclosedatabase(again);
}

TEST_F(OpenTest, HandlesAreDistinctWhileOpen) {
  const std::string dictionary = folder_.Dictionary();
  std::set<QBHANDLE> handles;
  // None of the five is released inside the loop, so all are open at once; a set size of 5 means
  // no two got the same number.
  for (int i = 0; i < 5; ++i) handles.insert(ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0));
  EXPECT_EQ(handles.size(), 5u);
  for (QBHANDLE h : handles) {
    EXPECT_GE(h, 0);
    ddq_releasedatabase(h);
  }
}

TEST_F(OpenTest, WithoutADictionaryADatabaseOpensForReadingOnly) {
  const std::string dictionary = folder_.Dictionary();
  const std::string database = folder_.Database();
  QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
  QBCLASSID qmodel = 0;
  ASSERT_NE(ddq_classsymboltoID(d, "QMD", &qmodel), 0);
  // The writer saves QM-1 and closes before the reader opens, so the reader sees a finished file.
  QBHANDLE writer = qbopendatabase(Ansi(dictionary).c_str(), Ansi(database).c_str(), 0);
  QBRECORD record = qbcreaterec(writer, &qmodel, "QM-1");
  ASSERT_EQ(qbsaverec(writer, record), 0);
  qbreleaserec(record);
  qbclosedatabase(writer);

  // A null dictionary path still opens the database: finding QM-1 works, but creating QM-2 gives
  // null.
  QBHANDLE reader = qbopendatabase(nullptr, Ansi(database).c_str(), 0);
  ASSERT_GE(reader, 0) << qblasterror();
  QBRECORD found = qbfindrec(reader, "QMD", "QM-1", 0);
  EXPECT_NE(found, nullptr);
  qbreleaserec(found);
  EXPECT_EQ(qbcreaterec(reader, &qmodel, "QM-2"), nullptr);
  qbclosedatabase(reader);
  ddq_releasedatabase(d);
}

#if !defined(_WIN32)  // ':' is in no file name on Windows
// Debian's SQLite reads file names as URIs: "file:output.qpd" would open output.qpd instead.
TEST_F(OpenTest, ARelativeNameThatLooksLikeAUriNamesItsOwnFile) {
  const std::string dictionary = folder_.Dictionary();
  std::string error;
  // Each file gets one QMD record whose key is its own name, so the key read back later tells
  // which file was opened.
  for (const char* name : {"output.qpd", "file:output.qpd"}) {
    ASSERT_TRUE(qbase::ProductDatabase::Create(folder_.File(name), &error)) << error;
    const QBHANDLE d = ddq_opendatabase(Ansi(dictionary).c_str(), 1, 0);
    QBCLASSID qmodel = 0;
    ASSERT_NE(ddq_classsymboltoID(d, "QMD", &qmodel), 0);
    const QBHANDLE q = qbopendatabase(Ansi(dictionary).c_str(), Ansi(folder_.File(name)).c_str(), 0);
    QBRECORD record = qbcreaterec(q, &qmodel, name);
    ASSERT_EQ(qbsaverec(q, record), 0) << qblasterror();
    qbreleaserec(record);
    qbclosedatabase(q);
    ddq_releasedatabase(d);
  }
  // The working directory changes only around the open call and is restored before any ASSERT can
  // end the test.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Path(folder_.path()));
  const QBHANDLE q = qbopendatabase("", "file:output.qpd", QB_OPEN_READONLY);
  std::filesystem::current_path(before);
  ASSERT_GE(q, 0) << qblasterror();
  char key[64] = {};
  // qbgetreckey returns the key length, 15 for "file:output.qpd"; reading that key and not
  // "output.qpd" shows the name was taken as a plain relative file name.
  EXPECT_EQ(qbgetreckey(q, "QMD", 0, key, sizeof key), 15);
  EXPECT_STREQ(key, "file:output.qpd");
  qbclosedatabase(q);
}
#endif

}  // namespace
}  // namespace qbase_test
