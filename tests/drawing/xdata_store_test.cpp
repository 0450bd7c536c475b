// Key-value texts in extended data, on objects of a real drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "drawing/xdata_store.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/resbuf.h"

namespace {

using namespace acad;

// The application name under which the fixture's line keeps its data.
constexpr char kApp[] = "BRON";

class XDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Both objects stay open for write for the whole test, and TearDown closes them.
    ASSERT_TRUE(cadhost::OpenDrawing(std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml", error)) << error;
    // The fixture's line 1F carries BRON: WIDTH=300, Note=café; the custom entity 2A carries nothing.
    ASSERT_EQ(acdbOpenObject(line_, Id("1F"), AcDb::kForWrite), eOk);
    ASSERT_EQ(acdbOpenObject(bare_, Id("2A"), AcDb::kForWrite), eOk);
  }
  void TearDown() override {
    // The null checks cover a SetUp that stopped on a failed ASSERT before opening both objects.
    if (line_) line_->close();
    if (bare_) bare_->close();
    EXPECT_EQ(cadhost::OpenObjectCount(), 0);
  }
  static AcDbObjectId Id(const char* handle) {
    AcDbObjectId id;
    acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle(handle));
    return id;
  }
  // Returns the text even when the lookup fails, because GetXDataText empties the buffer. The
  // optional result receives the length, -1 for a missing key or -2 when the application has no
  // data.
  std::string Get(AcDbObject* object, const char* key, int* result = nullptr) {
    char value[300];
    const int length = VXUtils::GetXDataText(object, kApp, key, value, sizeof value);
    if (result) *result = length;
    return value;
  }
  // Lists every group text for the application, in stored order.
  std::vector<std::string> Texts(AcDbObject* object) {
    std::vector<std::string> texts;
    VXUtils::GetXDataTexts(object, kApp, texts);
    return texts;
  }
  AcDbObject* line_ = nullptr;
  AcDbObject* bare_ = nullptr;
};

TEST_F(XDataStoreTest, ReadsKeysWithoutRegardToCase) {
  int result = 0;
  // The key matches "WIDTH" without regard to case, and the result is the value's length, 3.
  EXPECT_EQ(Get(line_, "width", &result), "300");
  EXPECT_EQ(result, 3);
  EXPECT_EQ(Get(line_, "NOTE"), "caf\xE9") << "ANSI text";
  EXPECT_EQ(Get(line_, "missing", &result), "");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Get(bare_, "WIDTH", &result), "");
  EXPECT_EQ(result, -2) << "no data for the application";
  char value[8] = "x";
  // A null key counts as missing and still empties the buffer.
  EXPECT_EQ(VXUtils::GetXDataText(line_, kApp, nullptr, value, sizeof value), -1);
  EXPECT_STREQ(value, "");
}

TEST_F(XDataStoreTest, SetReplacesTheMatchingGroupOrAppends) {
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "Width", "400"), 0);
  // The replaced group keeps its place and takes the key spelling of the new call.
  EXPECT_EQ(Texts(line_), (std::vector<std::string>{"Width=400", "Note=caf\xE9"})) << "mixed case replaced WIDTH";
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "Height", "200"), 0);
  EXPECT_EQ(Texts(line_).back(), "Height=200");
  // An empty value is refused with -2, and a null application with -1.
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "Height", ""), -2);
  EXPECT_EQ(VXUtils::SetXDataText(line_, nullptr, "Height", "1"), -1);

  // A first value on an object without data registers the application and starts its data.
  EXPECT_EQ(VXUtils::SetXDataText(bare_, "NEWAPP", "k", "v"), 0);
  EXPECT_TRUE(acdbWorkingDatabase()->isAppRegistered(L"NEWAPP"));
  char value[8];
  // Returns 1, the length of "v", and the key matches without regard to case.
  EXPECT_EQ(VXUtils::GetXDataText(bare_, "NEWAPP", "K", value, sizeof value), 1);
}

TEST_F(XDataStoreTest, KeyRulesAndLimits) {
  const std::string key40(40, 'K');
  const std::string key39(39, 'K');
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, key40.c_str(), "v"), 0);
  // The 40-character key is stored as text but can never be read back, because keys longer than 39
  // characters fail to split.
  EXPECT_EQ(Get(line_, key40.c_str()), "") << "a 40-character key never matches";
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, key39.c_str(), "v"), 0);
  EXPECT_EQ(Get(line_, key39.c_str()), "v");

  // Groups without "=" or with an empty key are skipped when reading and never replaced.
  EXPECT_EQ(VXUtils::AppendXDataText(line_, kApp, "no separator"), 0);
  EXPECT_EQ(VXUtils::AppendXDataText(line_, kApp, " =empty key"), 0);
  EXPECT_EQ(Get(line_, ""), "");
  // " " trims to an empty key, so it matches nothing and the pair is appended.
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, " ", "x"), 0);
  EXPECT_EQ(Texts(line_).back(), " =x");

  // The host keeps texts of at most 255 characters: a longer one is refused, not reported as stored.
  const std::string value251(251, 'v');
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "LONG", value251.c_str()), -1);  // "LONG=" + 251 = 256
  EXPECT_EQ(Get(line_, "LONG"), "") << "nothing stored";
  const std::string value250(250, 'v');
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "LONG", value250.c_str()), 0);
  EXPECT_EQ(Get(line_, "LONG"), value250);
}

TEST_F(XDataStoreTest, Numbers) {
  // The last argument is the number of decimals, so 2/3 is stored as "0.6667" and read back as
  // 0.6667.
  EXPECT_EQ(VXUtils::SetXDataDouble(line_, kApp, "D", 2.0 / 3.0, 4), 0);
  EXPECT_EQ(Get(line_, "D"), "0.6667");
  double d = 9;
  EXPECT_EQ(VXUtils::GetXDataDouble(line_, kApp, "D", d), 1);
  EXPECT_DOUBLE_EQ(d, 0.6667);
  float f = 9;
  EXPECT_EQ(VXUtils::SetXDataFloat(line_, kApp, "F", 1.5f, 1), 0);
  EXPECT_EQ(VXUtils::GetXDataFloat(line_, kApp, "F", f), 1);
  EXPECT_EQ(f, 1.5f);
  // The numeric getters return 1 when a number is read and 0 when the text is not a number, with
  // -1 and -2 as for text. On 0 and -1 the output is set to zero.
  EXPECT_EQ(VXUtils::GetXDataDouble(line_, kApp, "Note", d), 0) << "not a number";
  EXPECT_EQ(d, 0.0);
  d = 9;
  EXPECT_EQ(VXUtils::GetXDataDouble(line_, kApp, "missing", d), -1);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(VXUtils::GetXDataDouble(bare_, kApp, "D", d), -2);

  AcGePoint3d p(9, 9, 9);
  EXPECT_EQ(VXUtils::SetXDataPoint(line_, kApp, "P", {1, -2, 3.25}, 2), 0);
  // A point is stored as three comma-separated numbers with the given decimals.
  EXPECT_EQ(Get(line_, "P"), "1.00,-2.00,3.25");
  EXPECT_EQ(VXUtils::GetXDataPoint(line_, kApp, "P", p), 1);
  EXPECT_TRUE(p.isEqualTo({1, -2, 3.25}));
  EXPECT_EQ(VXUtils::SetXDataText(line_, kApp, "P", "1,2"), 0);
  // With only two numbers the read fails and the point is zeroed.
  EXPECT_EQ(VXUtils::GetXDataPoint(line_, kApp, "P", p), 0) << "all three numbers must scan";
  EXPECT_TRUE(p.isEqualTo({0, 0, 0}));
}

TEST_F(XDataStoreTest, RemoveAndList) {
  EXPECT_EQ(VXUtils::AppendXDataText(line_, kApp, "width=again"), 0);
  // Removes every group whose key matches without regard to case and returns how many went: WIDTH
  // from the fixture and "width" appended above.
  EXPECT_EQ(VXUtils::RemoveXDataKey(line_, kApp, "WIDTH"), 2);
  EXPECT_EQ(Texts(line_), (std::vector<std::string>{"Note=caf\xE9"}));
  // An object without data for the application removes nothing and returns 0.
  EXPECT_EQ(VXUtils::RemoveXDataKey(bare_, kApp, "WIDTH"), 0);
  std::string joined = "prefix:";
  EXPECT_EQ(VXUtils::AppendXDataText(line_, kApp, "x"), 0);
  // Appends the groups to the existing string with no separator and returns how many groups were
  // joined.
  EXPECT_EQ(VXUtils::GetXDataJoined(line_, kApp, joined), 2);
  EXPECT_EQ(joined, "prefix:Note=caf\xE9x");
  EXPECT_EQ(VXUtils::RemoveXDataTexts(line_, kApp), 2);
  std::vector<std::string> texts{"stale"};
  // When the application has no data left, the list is still cleared before -2 is returned.
  EXPECT_EQ(VXUtils::GetXDataTexts(line_, kApp, texts), -2) << "no data left for the application";
  EXPECT_TRUE(texts.empty());
}

// The by-handle functions work on the working database, throw const char* messages when they fail,
// and return an empty string for a missing key.
TEST(XDataByHandleTest, ReadWriteAndTheRaisedTexts) {
  std::string error;
  ASSERT_TRUE(cadhost::OpenDrawing(std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml", error)) << error;
  EXPECT_EQ(VXUtils::SetXDataByHandle("2A", "Code", "S1"), eOk);
  // The handle is read as hex without regard to case, so "2a" finds 2A.
  EXPECT_EQ(VXUtils::GetXDataByHandle("2a", "CODE"), "S1");
  EXPECT_EQ(VXUtils::GetXDataByHandle("2A", "missing"), "");

  const struct {
    const char* handle;
    bool write;
    const char* raised;
  } cases[] = {
      {"FFFF", true, "Can't get ACAD object id."},
      {"FFFF", false, "Can't get ACAD object id."},
      {"not hex", false, "Can't get ACAD object id."},
      {"20", true, "Can't open object. Check that layer is not locked."},
  };
  for (const auto& c : cases) {
    try {
      if (c.write)
        VXUtils::SetXDataByHandle(c.handle, "K", "V");
      else
        VXUtils::GetXDataByHandle(c.handle, "K");
      ADD_FAILURE() << c.handle << " raised nothing";
    } catch (const char* raised) {
      EXPECT_STREQ(raised, c.raised) << c.handle;
    }
  }
  // Open for write elsewhere: no read access.
  AcDbObject* held = nullptr;
  AcDbObjectId id;
  acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle("2A"));
  // While 2A is open for write here, GetXDataByHandle cannot open it for read.
  ASSERT_EQ(acdbOpenObject(held, id, AcDb::kForWrite), eOk);
  try {
    VXUtils::GetXDataByHandle("2A", "K");
    ADD_FAILURE() << "raised nothing";
  } catch (const char* raised) {
    EXPECT_STREQ(raised, "Can't open object for reading.");
  }
  held->close();

  cadhost::CloseDrawing();
  try {
    VXUtils::GetXDataByHandle("2A", "K");
    ADD_FAILURE() << "raised nothing";
  } catch (const char* raised) {
    EXPECT_STREQ(raised, "Can't get working database.");
  }
  // Opens a new drawing so later tests have a working database.
  cadhost::NewDrawing();
}

}  // namespace
