// Records through the C API: exact bytes back, replacement, lookups and the saves that must fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qbase/qbase640.h"
#include "qbase_files.h"
#include "silencer_sample.h"

namespace qbase_test {
namespace {

class RecordTest : public ::testing::Test {
 protected:
  // Opens the dictionary, resolves both class identifiers, then opens the database through Reopen;
  // a failing ASSERT here stops the test before its body runs.
  void SetUp() override {
    qbsetwarningmode(0);
    dictionary_ = ddq_opendatabase(Ansi(folder_.Dictionary()).c_str(), 1, 0);
    ASSERT_GE(dictionary_, 0) << qblasterror();
    ASSERT_NE(ddq_classsymboltoID(dictionary_, "dSilencerType", &silencer_), 0);
    ASSERT_NE(ddq_classsymboltoID(dictionary_, "QMD", &qmodel_), 0);
    Reopen();
  }
  // The database goes first, then the dictionary; a test that closed the database itself leaves
  // database_ at -1.
  void TearDown() override {
    qbclosedatabase(database_);
    ddq_releasedatabase(dictionary_);
  }

  // Closes the open handle, if there is one, and opens a new one on the same files, so later reads
  // show what reached the files.
  void Reopen() {
    if (database_ >= 0) qbclosedatabase(database_);
    database_ = qbopendatabase(Ansi(folder_.Dictionary()).c_str(), Ansi(folder_.Database()).c_str(), 0);
    ASSERT_GE(database_, 0) << qblasterror();
  }

  // Creates, fills and saves a silencer record; the save's result.
  int16_t SaveSilencer(const std::string& key, int variant, bool deleteFirst = true) {
    // With deleteFirst the save replaces any record of the same key; without it a test can show
    // that a plain save does not replace.
    if (deleteFirst) qbdeleterec(database_, &silencer_, key.c_str());
    QBRECORD record = qbcreaterec(database_, &silencer_, key.c_str());
    // -100 marks a failed create; callers only tell 0 from negative.
    if (record == nullptr) return -100;
    InsertAttributes(database_, &record, SilencerAttributes(variant));
    const int16_t result = qbsaverec(database_, record);
    // The record is released whether or not the save succeeded.
    qbreleaserec(record);
    return result;
  }

  std::vector<std::string> Keys(const char* classSymbol) {
    std::vector<std::string> keys;
    char buffer[2048];
    // Indices start at 0 and rise until qbgetreckey gives a negative; 2048 bytes hold every key
    // used here, the longest being 1500 characters.
    for (int32_t i = 0; qbgetreckey(database_, classSymbol, i, buffer, sizeof buffer) >= 0; ++i) keys.push_back(buffer);
    return keys;
  }

  // Every attribute of the record equals the sample, and it has no others.
  void ExpectRecordEquals(QBRECORD record, const std::vector<SampleAttribute>& expected) {
    ASSERT_NE(record, nullptr);
    // The attribute total must match too, so one extra attribute fails even when every expected
    // one matches.
    EXPECT_EQ(qbgetattnumbercount(record), static_cast<int32_t>(expected.size()));
    for (const SampleAttribute& attribute : expected) {
      SCOPED_TRACE(attribute.number);
      EXPECT_EQ(qbgetattcount(record, attribute.number), attribute.count);
      // A null buffer of size 0 asks only for the size; the second call reads into a buffer of
      // exactly that size and must report the same size.
      const int32_t size = qbgetatt(record, attribute.number, nullptr, 0);
      ASSERT_EQ(size, static_cast<int32_t>(attribute.bytes.size()));
      std::string bytes(static_cast<std::size_t>(size), '\0');
      EXPECT_EQ(qbgetatt(record, attribute.number, bytes.data(), size), size);
      EXPECT_EQ(bytes, attribute.bytes);
    }
  }

  ScratchFolder folder_;
  // -1 means no handle; Reopen checks for it before closing.
  QBHANDLE dictionary_ = -1;
  QBHANDLE database_ = -1;
  QBCLASSID silencer_ = 0;
  QBCLASSID qmodel_ = 0;
};

TEST_F(RecordTest, EveryAttributeKindComesBackWithItsExactBytesAfterReopening) {
  // Variant 1 carries the single pressure-drop point, variant 2 the curve set.
  for (int variant : {1, 2}) {
    const std::string key = "SIL-" + std::to_string(variant);
    ASSERT_EQ(SaveSilencer(key, variant), 0) << qblasterror();
  }
  // The records are read back through a new handle, so their bytes come from the file.
  Reopen();
  for (int variant : {1, 2}) {
    SCOPED_TRACE(variant);
    QBRECORD found = qbfindrec(database_, "dSilencerType", ("SIL-" + std::to_string(variant)).c_str(), 0);
    ExpectRecordEquals(found, SilencerAttributes(variant));
    qbreleaserec(found);
  }
}

TEST_F(RecordTest, TheDimensionBlockIsStoredAsGivenLittleEndian) {
  ASSERT_EQ(SaveSilencer("DIM", 1), 0);
  QBRECORD found = qbfindrec(database_, "dSilencerType", "DIM", 0);
  ASSERT_NE(found, nullptr);
  unsigned char block[22];
  // 22 bytes are three int16 values and four floats; the 10 bytes compared cover the three
  // integers and the first float.
  ASSERT_EQ(qbgetatt(found, 1650, block, sizeof block), 22);
  // Fnc 10, D1 125, D2 0, then Qvmin 10.5f = 0x41280000.
  const unsigned char expectedStart[] = {10, 0, 125, 0, 0, 0, 0x00, 0x00, 0x28, 0x41};
  EXPECT_EQ(std::string(block, block + sizeof expectedStart), std::string(expectedStart, expectedStart + sizeof expectedStart));
  qbreleaserec(found);
}

TEST_F(RecordTest, DeleteThenCreateReplacesTheRecord) {
  ASSERT_EQ(SaveSilencer("SIL-A", 1), 0);
  // This save deletes SIL-A first and then writes variant 2 under the same key.
  ASSERT_EQ(SaveSilencer("SIL-A", 2), 0) << qblasterror();
  EXPECT_EQ(Keys("dSilencerType"), std::vector<std::string>{"SIL-A"});
  QBRECORD found = qbfindrec(database_, "dSilencerType", "SIL-A", 0);
  ExpectRecordEquals(found, SilencerAttributes(2));
  // Attribute 1651 exists only in variant 1, so -1, the result for an absent attribute, shows no
  // value was carried over.
  EXPECT_EQ(qbgetattcount(found, 1651), -1) << "nothing of the replaced record may survive";
  qbreleaserec(found);
  // Setting database_ to -1 keeps TearDown from closing it again; the row count then equals
  // variant 2's attribute total only if the replaced record's rows were removed.
  qbclosedatabase(database_);
  database_ = -1;
  EXPECT_EQ(QueryInt(folder_.Database(), "SELECT count(*) FROM attribute_values"),
            static_cast<long long>(SilencerAttributes(2).size()))
      << "the replaced record's values are gone from the file";
}

TEST_F(RecordTest, ASaveNeverReplacesAnExistingRecordSilently) {
  ASSERT_EQ(SaveSilencer("SIL-A", 1), 0);
  // Without the delete, saving a second record under an existing key must fail, and the record
  // read back is still variant 1.
  EXPECT_LT(SaveSilencer("SIL-A", 2, /*deleteFirst=*/false), 0);
  QBRECORD found = qbfindrec(database_, "dSilencerType", "SIL-A", 0);
  ExpectRecordEquals(found, SilencerAttributes(1));
  qbreleaserec(found);
}

TEST_F(RecordTest, SameKeyInAnotherClassIsAnotherRecord) {
  ASSERT_EQ(SaveSilencer("K1", 1), 0);
  // Deleting K1 in the QMD class leaves the silencer K1 untouched, so deletion matches on class
  // and key together.
  qbdeleterec(database_, &qmodel_, "K1");  // must not touch the silencer of the same key
  QBRECORD qmodel = qbcreaterec(database_, &qmodel_, "K1");
  ASSERT_EQ(qbsaverec(database_, qmodel), 0) << qblasterror();
  qbreleaserec(qmodel);
  EXPECT_EQ(Keys("dSilencerType"), std::vector<std::string>{"K1"});
  EXPECT_EQ(Keys("QMD"), std::vector<std::string>{"K1"});
}

TEST_F(RecordTest, DeletingAMissingRecordIsNoError) {
  qbdeleterec(database_, &silencer_, "never there");
  // The save succeeds after the empty delete, so that delete left nothing in the way.
  EXPECT_EQ(SaveSilencer("never there", 1, /*deleteFirst=*/false), 0);
}

TEST_F(RecordTest, QModelLookup) {
  QBRECORD missing = qbfindrec(database_, "QMD", "BSA125QM1", 0);
  EXPECT_EQ(missing, nullptr);
  // The null result may be released; the existing comment states this, and the test also shows it
  // does not crash.
  qbreleaserec(missing);  // releasing the null result is allowed

  QBRECORD qmodel = qbcreaterec(database_, &qmodel_, "BSA125QM1");
  ASSERT_EQ(qbsaverec(database_, qmodel), 0);
  qbreleaserec(qmodel);
  QBRECORD found = qbfindrec(database_, "QMD", "BSA125QM1", 0);
  EXPECT_NE(found, nullptr);
  qbreleaserec(found);
  // Keys and class symbols are exact.
  EXPECT_EQ(qbfindrec(database_, "QMD", "bsa125qm1", 0), nullptr);
  EXPECT_EQ(qbfindrec(database_, "qmd", "BSA125QM1", 0), nullptr);
}

TEST_F(RecordTest, ClassSymbolsAreExactAndUnknownOnesLeaveTheIdentifierAlone) {
  EXPECT_NE(silencer_, qmodel_);
  QBCLASSID id = 0;
  // A lowercase, an empty and a null symbol each give 0 and leave id at 0.
  EXPECT_EQ(ddq_classsymboltoID(dictionary_, "dsilencertype", &id), 0);
  EXPECT_EQ(ddq_classsymboltoID(dictionary_, "", &id), 0);
  EXPECT_EQ(ddq_classsymboltoID(dictionary_, nullptr, &id), 0);
  EXPECT_EQ(id, 0);
  QBCLASSID unknown = 777777;
  // An identifier the dictionary never handed out is refused by qbcreaterec with null.
  EXPECT_EQ(qbcreaterec(database_, &unknown, "K"), nullptr);
}

// Each way of spoiling a record in qbinsertatt makes its save fail and leaves no trace in the file.
TEST_F(RecordTest, ASpoiledRecordIsNotSaved) {
  // A second handle on the same files, used by one case to insert through a handle the record does
  // not belong to.
  QBHANDLE other = qbopendatabase(Ansi(folder_.Dictionary()).c_str(), Ansi(folder_.Database()).c_str(), 0);
  ASSERT_GE(other, 0);
  const char text[] = "text";
  struct Case {
    const char* what;
    QBHANDLE database;
    int16_t number;
    const void* value;
    int16_t count;
  } cases[] = {
      {"attribute number not in the dictionary", database_, 1151, text, 4},
      {"negative attribute number", database_, -5, text, 4},
      {"negative count", database_, 1503, text, -1},
      {"no value for a positive count", database_, 1503, nullptr, 4},
      {"inserted through another database handle", other, 1503, text, 4},
      {"inserted through a handle that was never opened", 31000, 1503, text, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QBRECORD record = qbcreaterec(database_, &silencer_, "SPOILED");
    ASSERT_NE(record, nullptr);
    // Each case starts from a full valid record, so the one bad insert that follows is the only
    // thing wrong with it.
    InsertAttributes(database_, &record, SilencerAttributes(1));
    qbinsertatt(c.database, &record, c.number, c.value, c.count);
    qbinsertatt(database_, &record, 1512, "EU", 2);  // a good insert afterwards does not heal it
    EXPECT_LT(qbsaverec(database_, record), 0);
    // The failure must be explained in qblasterror with the words "not saved".
    EXPECT_NE(std::string(qblasterror()).find("not saved"), std::string::npos) << qblasterror();
    qbreleaserec(record);
    // Nothing is found under the key after the failed save, and the next case reuses the same key.
    EXPECT_EQ(qbfindrec(database_, "dSilencerType", "SPOILED", 0), nullptr);
  }
  qbclosedatabase(other);
}

TEST_F(RecordTest, RecordsThatCannotBeSavedGiveANegativeResult) {
  EXPECT_LT(qbsaverec(database_, nullptr), 0);
  // A null record variable and a variable that holds null are both ignored by qbinsertatt.
  qbinsertatt(database_, nullptr, 1503, "x", 1);  // no record variable: ignored, no crash
  QBRECORD none = nullptr;
  qbinsertatt(database_, &none, 1503, "x", 1);

  ASSERT_EQ(SaveSilencer("FOUND", 1), 0);
  QBRECORD found = qbfindrec(database_, "dSilencerType", "FOUND", 0);
  // A record obtained from qbfindrec is refused by qbsaverec, so only created records are saved.
  EXPECT_LT(qbsaverec(database_, found), 0) << "a record read from the file is not a new one";
  qbreleaserec(found);

  QBRECORD twice = qbcreaterec(database_, &silencer_, "TWICE");
  ASSERT_EQ(qbsaverec(database_, twice), 0);
  // A created record saves once; a second save of the same record fails.
  EXPECT_LT(qbsaverec(database_, twice), 0);
  qbreleaserec(twice);
}

TEST_F(RecordTest, SettingAnAttributeAgainReplacesItAndZeroCountIsEmpty) {
  QBRECORD record = qbcreaterec(database_, &silencer_, "AGAIN");
  qbinsertatt(database_, &record, 1507, "a=1;c=x", 7);
  // The second insert of 1507 replaces the first, so the 3 bytes "b=2" are read back and "a=1;c=x"
  // is gone.
  qbinsertatt(database_, &record, 1507, "b=2", 3);
  // A null value with count 0 stores 1512 as present but empty: count 0 and size 0, not the -1 of
  // an absent attribute.
  qbinsertatt(database_, &record, 1512, nullptr, 0);
  ASSERT_EQ(qbsaverec(database_, record), 0) << qblasterror();
  qbreleaserec(record);
  QBRECORD found = qbfindrec(database_, "dSilencerType", "AGAIN", 0);
  // Zero-filled, so after 3 bytes are copied the text still ends in a NUL for EXPECT_STREQ.
  char text[8] = {};
  EXPECT_EQ(qbgetatt(found, 1507, text, sizeof text), 3);
  EXPECT_STREQ(text, "b=2");
  EXPECT_EQ(qbgetattcount(found, 1512), 0);
  EXPECT_EQ(qbgetatt(found, 1512, text, sizeof text), 0);
  // 1513 was never inserted, so the result is -1.
  EXPECT_EQ(qbgetatt(found, 1513, text, sizeof text), -1);
  EXPECT_EQ(qbgetatt(found, 1507, text, 2), 3) << "too small a buffer reports the size";
  qbreleaserec(found);
}

// Keys are data: quotes, SQL, format directives, non-ASCII and invalid UTF-8 are stored as they are.
TEST_F(RecordTest, HostileKeysAreStoredAsKeys) {
  // The empty key and the 1500-character key test the edges; the two Windows-1252 bytes are not
  // valid UTF-8.
  const std::vector<std::string> keys = {
      "x'); DROP TABLE r;--",
      "x'); DROP TABLE records;--",
      "'; DELETE FROM attribute_values; --",
      "\" OR 1=1 --",
      "%s%s%n%x",
      "\xC3\x84rger \xE2\x82\xAC",  // UTF-8
      "\xC4\xD6\x80",               // Windows-1252 bytes, not UTF-8
      "",
      std::string(1500, 'k'),
  };
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    // Each key gets variant 2, so every record read back must match the same sample.
    ASSERT_EQ(SaveSilencer(key, 2), 0) << qblasterror();
  }
  Reopen();
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    QBRECORD found = qbfindrec(database_, "dSilencerType", key.c_str(), 0);
    ExpectRecordEquals(found, SilencerAttributes(2));
    qbreleaserec(found);
  }
  // The count equals the key total, so no two keys merged and no key's text removed other records.
  EXPECT_EQ(Keys("dSilencerType").size(), keys.size());
}

}  // namespace
}  // namespace qbase_test
