// Drawing files and the variables and coordinate systems that come with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cadhost/drawing.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/heap.h"
#include "platform/acad/sysvar.h"
#include "test_common/temp_folder.h"

namespace {

using namespace acad;

// Fixture drawing opened anew before every test in this file.
const std::string kFixture = std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml";

// Looks a handle up in the working database; a failed lookup is recorded as a test failure but the
// id is still returned.
AcDbObjectId IdOf(const wchar_t* handle) {
  AcDbObjectId id;
  EXPECT_EQ(acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle(handle)), eOk) << handle;
  return id;
}

class DrawingFileTest : public ::testing::Test {
 protected:
  // Reopening the fixture for each test discards any changes an earlier test made.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cadhost::OpenDrawing(kFixture, error)) << error;
  }
  void TearDown() override { EXPECT_EQ(cadhost::OpenObjectCount(), 0); }
};

TEST_F(DrawingFileTest, ReadsEntitiesLayersAndExtendedData) {
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, IdOf(L"1F"), AcDb::kForRead), eOk);
  EXPECT_TRUE(line->endPoint().isEqualTo({100, 0, 0}));
  // The third group holds non-ASCII text and must come through unchanged.
  ASSERT_EQ(line->xDataGroups().size(), 3u);
  EXPECT_EQ(line->xDataGroups()[2].text, L"Note=caf\u00e9");
  line->close();

  AcDbBlockReference* reference = nullptr;
  // Entity 20 is on a locked layer in the fixture, so a write open is refused and a read open
  // works.
  EXPECT_EQ(acdbOpenObject(reference, IdOf(L"20"), AcDb::kForWrite), eOnLockedLayer);
  ASSERT_EQ(acdbOpenObject(reference, IdOf(L"20"), AcDb::kForRead), eOk);
  AcDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead), eOk);
  EXPECT_STREQ(block->name(), L"TAG");
  block->close();
  std::unique_ptr<AcDbObjectIterator> it(reference->attributeIterator());
  reference->close();
  int attributes = 0;
  for (; !it->done(); it->step()) {
    AcDbAttribute* attribute = nullptr;
    ASSERT_EQ(acdbOpenObject(attribute, it->objectId(), AcDb::kForRead), eOk);
    EXPECT_TRUE(attributes == 0 ? attribute->position().isEqualTo({5, 6, 0})      // defaults to the reference's
                                : attribute->position().isEqualTo({5, 7, 0}));
    attribute->close();
    ++attributes;
  }
  EXPECT_EQ(attributes, 2);

  AcDbEntity* part = nullptr;
  ASSERT_EQ(acdbOpenObject(part, IdOf(L"2A"), AcDb::kForRead), eOk);
  // An entity whose class cadhost reads only as a generic entity still reports its class name
  // through isA.
  EXPECT_STREQ(part->isA(), L"VexorPart");
  part->close();
  // The unknown Extra section is kept as raw text.
  EXPECT_NE(cadhost::DrawingSection("Extra").find("<Payload kept=\"yes\">"), std::string::npos);
}

TEST_F(DrawingFileTest, SaveAndReopenKeepsChangesAndSections) {
  test_common::TempFolder folder;
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, IdOf(L"1F"), AcDb::kForWrite), eOk);
  // Moves the start point 0.1 along x; after the reopen x must equal 0.1 exactly, so the number is
  // written without rounding.
  line->transformBy(AcGeMatrix3d::translation({0.1, 0, 0}));
  line->close();
  // The writer supplies the Written section at save time and is removed right after, so no later
  // save includes it.
  cadhost::SetDrawingSectionWriter("Written", [] { return std::string("<Model version=\"2\"/>"); });
  const std::string path = folder.File("saved.xml");
  std::string error;
  ASSERT_TRUE(cadhost::SaveDrawing(path, error)) << error;
  cadhost::SetDrawingSectionWriter("Written", nullptr);
  // After a save, the drawing's path is the new file.
  EXPECT_EQ(cadhost::DrawingPath(), path);

  ASSERT_TRUE(cadhost::OpenDrawing(path, error)) << error;
  ASSERT_EQ(acdbOpenObject(line, IdOf(L"1F"), AcDb::kForRead), eOk);
  EXPECT_EQ(line->startPoint().x, 0.1) << "numbers are written exactly";
  EXPECT_EQ(line->xDataGroups()[2].text, L"Note=caf\u00e9");
  line->close();
  EXPECT_NE(cadhost::DrawingSection("Extra").find("Payload"), std::string::npos) << "kept without a writer";
  EXPECT_NE(cadhost::DrawingSection("Written").find("version=\"2\""), std::string::npos);
  EXPECT_TRUE(acdbWorkingDatabase()->isLayerLocked(L"locked"));
  // New handles go on from the file's seed.
  AcDbBlockTable* table = nullptr;
  acdbWorkingDatabase()->getBlockTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* space = nullptr;
  table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
  table->close();
  auto* added = new AcDbLine;
  AcDbObjectId id;
  ASSERT_EQ(space->appendAcDbEntity(id, added), eOk);
  added->close();
  space->close();
  EXPECT_EQ(id.handle().value(), 0x30u);
}

// Opens levels nested elements and never closes them, so the depth limit must stop the parse
// before the end of the text is reached.
std::string DeepDrawing(int levels) {
  std::string text = "<Drawing><Block handle=\"2\" name=\"*Model_Space\"/><Section name=\"Extra\">";
  for (int i = 0; i < levels; ++i) text += "<a>";
  return text;
}

TEST_F(DrawingFileTest, BadFilesAreRefusedAndTheOpenDrawingStays) {
  test_common::TempFolder folder;
  const struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"deep", DeepDrawing(40000), "deep: the document is nested deeper than 256 elements (row 1, column "},
      {"huge", "<Drawing>" + std::string(33u << 20, ' ') + "</Drawing>", "huge: the document is larger than 32 MiB"},
      {"not_utf8", "<Drawing><Layer name=\"Fu\xDF\"/></Drawing>", "broken UTF-8 sequence"},
      {"not_xml", "<Drawing><Block", "line"},
      {"wrong_root", "<Model/>", "root element must be <Drawing>"},
      {"no_model_space", "<Drawing><Block handle=\"2\" name=\"A\"/></Drawing>", "*Model_Space"},
      {"twice", "<Drawing><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"2\" start=\"0 0 0\" end=\"1 1 1\"/></Block></Drawing>",
       "handle 2 is used twice"},
      {"bad_handle", "<Drawing><Block handle=\"x!\" name=\"*Model_Space\"/></Drawing>", "not a handle: x!"},
      {"unknown_block", "<Drawing><Block handle=\"2\" name=\"*Model_Space\"><BlockReference handle=\"5\" block=\"NONE\" position=\"0 0 0\"/></Block></Drawing>",
       "line 1: no block named NONE"},
      {"short_point", "<Drawing><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"5\" start=\"0 0\" end=\"1 1 1\"/></Block></Drawing>",
       "start needs three numbers"},
      {"unregistered", "<Drawing><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"5\" start=\"0 0 0\" end=\"1 1 1\"><XData app=\"BRON\"/></Line></Block></Drawing>",
       "application not registered: BRON"},
      // A 1001 group starts another application's data: it would be saved as an XData element of its own.
      {"unregistered_in_group", "<Drawing><RegApp name=\"BRON\"/><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"5\" start=\"0 0 0\" end=\"1 1 1\"><XData app=\"BRON\"><Group code=\"1001\">Note=x</Group></XData></Line></Block></Drawing>",
       "application not registered: Note=x"},
      // Numbers beyond what a group holds are refused, never cut to fit (a cut code could pass as another).
      {"group_code_beyond_short", "<Drawing><RegApp name=\"BRON\"/><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"5\" start=\"0 0 0\" end=\"1 1 1\"><XData app=\"BRON\"><Group code=\"66536\">x</Group></XData></Line></Block></Drawing>",
       "not an extended-data group code: 66536"},
      {"integer_beyond_group", "<Drawing><RegApp name=\"BRON\"/><Block handle=\"2\" name=\"*Model_Space\"><Line handle=\"5\" start=\"0 0 0\" end=\"1 1 1\"><XData app=\"BRON\"><Group code=\"1070\">1e30</Group></XData></Line></Block></Drawing>",
       "the value does not fit the group: 1e30"},
  };
  // Every bad file must be refused with an error containing the expected text.
  for (const auto& c : cases) {
    const std::string path = folder.File(c.name);
    test_common::WriteFile(path, c.text);
    std::string error;
    EXPECT_FALSE(cadhost::OpenDrawing(path, error)) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(cadhost::OpenDrawing(folder.File("missing"), error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // Failed opens leave the fixture drawing as the open one.
  EXPECT_EQ(cadhost::DrawingPath(), kFixture);
  // The fixture's line can still be found by its handle.
  IdOf(L"1F");
}

TEST_F(DrawingFileTest, AFailedSaveLeavesTheOldFileWhole) {
  test_common::TempFolder folder;
  const std::string path = folder.File("keep.xml");
  test_common::WriteFile(path, "old");
  // The writer returns an unclosed element, so the save must fail, name the section, and leave
  // "old" in the file.
  cadhost::SetDrawingSectionWriter("Broken", [] { return std::string("<not closed"); });
  std::string error;
  EXPECT_FALSE(cadhost::SaveDrawing(path, error));
  cadhost::SetDrawingSectionWriter("Broken", nullptr);
  EXPECT_NE(error.find("Broken"), std::string::npos) << error;
  EXPECT_EQ(test_common::ReadFile(path), "old");
  // A save into a folder that does not exist also fails.
  EXPECT_FALSE(cadhost::SaveDrawing(folder.File("no/such/folder.xml"), error));
}

// Returns acedGetVar's result and sets value to -1 when the variable is not a short.
int GetShort(const wchar_t* name, short& value) {
  resbuf rb{};
  const int result = acedGetVar(name, &rb);
  value = rb.restype == RTSHORT ? rb.resval.rint : -1;
  return result;
}

TEST_F(DrawingFileTest, SystemVariables) {
  short value = 0;
  // Variable names are matched without regard to case.
  EXPECT_EQ(GetShort(L"cmdecho", value), RTNORM);
  EXPECT_EQ(value, 1);
  resbuf off{};
  off.restype = RTSHORT;
  off.resval.rint = 0;
  EXPECT_EQ(acedSetVar(L"CMDECHO", &off), RTNORM);
  EXPECT_EQ(GetShort(L"CMDECHO", value), RTNORM);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(GetShort(L"TILEMODE", value), RTNORM);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(GetShort(L"CVPORT", value), RTNORM);
  EXPECT_EQ(value, 2);
  // CVPORT is refused with RTREJ, which is a different result from the range error that follows.
  EXPECT_EQ(acedSetVar(L"CVPORT", &off), RTREJ);
  off.resval.rint = 7;
  // 7 is outside CMDECHO's range, so the set fails and the value stays 0.
  EXPECT_EQ(acedSetVar(L"CMDECHO", &off), RTERROR) << "out of range";
  resbuf unknown{};
  EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &unknown), RTERROR);

  resbuf name{};
  ASSERT_EQ(acedGetVar(L"DWGNAME", &name), RTNORM);
  ASSERT_EQ(name.restype, RTSTR);
  // DWGNAME holds only the file name, without its folder.
  EXPECT_STREQ(name.resval.rstring, L"two_entities.xml");
  // The returned string belongs to the caller and is freed with acad_free.
  acad_free(name.resval.rstring);

  resbuf origin{};
  ASSERT_EQ(acedGetVar(L"UCSORG", &origin), RTNORM);
  EXPECT_EQ(origin.restype, RT3DPOINT);
  EXPECT_EQ(origin.resval.rpoint[0], 10.0);

  cadhost::CloseDrawing();
  // Once the drawing is closed, no variable can be read.
  EXPECT_EQ(GetShort(L"CMDECHO", value), RTERROR);
  cadhost::NewDrawing();
}

TEST_F(DrawingFileTest, TransBetweenWorldAndTheRotatedUcs) {
  // UCS: origin (10, 20, 0), x along world y, y along world -x.
  resbuf wcs{}, ucs{};
  wcs.restype = ucs.restype = RTSHORT;
  wcs.resval.rint = 0;
  ucs.resval.rint = 1;
  const ads_point world = {10, 25, 3};
  ads_point local;
  // From world to UCS: (10, 25, 3) minus the origin is (0, 5, 3). Local x is world y, which is 5;
  // local y is minus world x, which is 0; z stays 3.
  ASSERT_EQ(acedTrans(world, &wcs, &ucs, 0, local), RTNORM);
  EXPECT_NEAR(local[0], 5, 1e-12);
  EXPECT_NEAR(local[1], 0, 1e-12);
  EXPECT_NEAR(local[2], 3, 1e-12);
  ads_point back;
  ASSERT_EQ(acedTrans(local, &ucs, &wcs, 0, back), RTNORM);
  EXPECT_NEAR(back[1], 25, 1e-12);
  ads_point displacement;
  // Flag 1 treats the point as a displacement, so no origin is subtracted: local x is world y (25)
  // and local y is minus world x (-10).
  ASSERT_EQ(acedTrans(world, &wcs, &ucs, 1, displacement), RTNORM);
  EXPECT_NEAR(displacement[0], 25, 1e-12) << "a displacement ignores the origin";
  EXPECT_NEAR(displacement[1], -10, 1e-12);
  resbuf display{};
  display.restype = RTSHORT;
  display.resval.rint = 2;
  // Code 2 is refused as a target system here.
  EXPECT_EQ(acedTrans(world, &wcs, &display, 0, local), RTERROR);
}

}  // namespace
