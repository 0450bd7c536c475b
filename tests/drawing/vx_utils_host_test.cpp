// The drawing utilities against the CAD host's runtime: variables, UCS, model space, attributes, cursor,
// text conversions and the session's XML elements.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "cadhost/host_settings.h"
#include "drawing/host_variables.h"
#include "drawing/model_space.h"
#include "drawing/text_conversions.h"
#include "drawing/wait_cursor.h"
#include "drawing/xml_elements.h"
#include "platform/acad/docman.h"
#include "platform/acad/heap.h"

namespace {

using namespace acad;

const std::string kFixture = std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml";

// Uses EXPECT rather than ASSERT, so an unknown handle returns a null id and the test goes on.
AcDbObjectId IdOf(const char* handle) {
  AcDbObjectId id;
  EXPECT_EQ(acdbWorkingDatabase()->getObjectId(id, false, AcDbHandle(handle)), eOk) << handle;
  return id;
}

class HostUtilitiesTest : public ::testing::Test {
 protected:
  // The fixture drawing is reopened before every test, so each test starts from the stored
  // entities and settings.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cadhost::OpenDrawing(kFixture, error)) << error;
  }
  // Every object a test opens must be closed again before the test ends.
  void TearDown() override { EXPECT_EQ(cadhost::OpenObjectCount(), 0); }
};

TEST_F(HostUtilitiesTest, SystemVariables) {
  short value = -1;
  EXPECT_TRUE(VXUtils::CmdEchoOff());
  EXPECT_TRUE(VXUtils::GetSysVarShort("CMDECHO", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(VXUtils::CmdEchoOn());
  EXPECT_TRUE(VXUtils::GetSysVarShort("CMDECHO", value));
  EXPECT_EQ(value, 1);
  // An unknown variable returns false and also zeroes the output: value held 1 before this call.
  EXPECT_FALSE(VXUtils::GetSysVarShort("NOSUCHVAR", value));
  EXPECT_EQ(value, 0);
  // CVPORT is read-only, so setting it fails and the viewport stays 2.
  EXPECT_FALSE(VXUtils::SetSysVarInt("CVPORT", 3)) << "read only";
  EXPECT_EQ(VXUtils::GetCurrentViewport(), 2);
  EXPECT_TRUE(VXUtils::IsTileMode());
  // GetSysVarString allocates the text, and the caller must free it with acad_free.
  ACHAR* name = nullptr;
  ASSERT_TRUE(VXUtils::GetSysVarString("DWGNAME", name));
  EXPECT_STREQ(name, L"two_entities.xml");
  acad_free(name);
  // Asking for text from an integer variable fails and leaves the pointer null.
  EXPECT_FALSE(VXUtils::GetSysVarString("CMDECHO", name)) << "not a text";
  EXPECT_EQ(name, nullptr);
}

TEST_F(HostUtilitiesTest, UcsMatrixAndTransforms) {
  // The fixture's UCS: origin (10, 20, 0), x along world y, y along world -x.
  AcGeMatrix3d ucs;
  ASSERT_TRUE(VXUtils::GetUcsMatrix(ucs));
  AcGePoint3d p(5, 0, 3);
  // Worked case: local x = 5 runs along world y, so (5, 0, 3) becomes (10, 20 + 5, 3).
  EXPECT_TRUE(p.transformBy(ucs).isEqualTo({10, 25, 3}, 1e-12));
  AcGePoint3d world;
  ASSERT_TRUE(VXUtils::UcsToWcsPoint({5, 0, 3}, world));
  EXPECT_TRUE(world.isEqualTo({10, 25, 3}, 1e-12));
  AcGePoint3d local;
  ASSERT_TRUE(VXUtils::WcsToUcsPoint(world, local));
  EXPECT_TRUE(local.isEqualTo({5, 0, 3}, 1e-12));
  AcGeVector3d v;
  ASSERT_TRUE(VXUtils::WcsToUcsVector({0, 1, 0}, v));
  EXPECT_TRUE(v.isEqualTo({1, 0, 0}, 1e-12));
  ASSERT_TRUE(VXUtils::UcsToWcsVector({1, 0, 0}, v));
  EXPECT_TRUE(v.isEqualTo({0, 1, 0}, 1e-12));
  EXPECT_TRUE(VXUtils::GetUcsXDir().isEqualTo({0, 1, 0}));

  // A new drawing has the world UCS, which gives the identity matrix.
  cadhost::NewDrawing();
  ASSERT_TRUE(VXUtils::GetUcsMatrix(ucs));
  EXPECT_EQ(ucs, AcGeMatrix3d::kIdentity) << "the world UCS";
  cadhost::CloseDrawing();
  // With no drawing open, the UCS calls return false and reset their outputs, and the viewport
  // reads 0.
  EXPECT_FALSE(VXUtils::GetUcsMatrix(ucs));
  EXPECT_EQ(ucs, AcGeMatrix3d::kIdentity);
  EXPECT_FALSE(VXUtils::WcsToUcsPoint({1, 2, 3}, local));
  EXPECT_EQ(VXUtils::GetCurrentViewport(), 0);
  // Opens a new drawing so that TearDown and later tests have a working database.
  cadhost::NewDrawing();
}

TEST_F(HostUtilitiesTest, HostReleaseList) {
  const char releases[][20] = {"22.0", "23.0"};
  cadhost::SetRelease(23, 0);
  // Releases are compared as "major.minor" text against the first count entries; a count of 1
  // checks only "22.0".
  EXPECT_TRUE(VXUtils::IsHostReleaseInList(releases, 2));
  EXPECT_FALSE(VXUtils::IsHostReleaseInList(releases, 1));
  cadhost::SetRelease(22, 1);
  // Release 22.1 does not match "22.0", so the minor number must be equal as well.
  EXPECT_FALSE(VXUtils::IsHostReleaseInList(releases, 2));
  cadhost::SetRelease(23, 0);
}

TEST_F(HostUtilitiesTest, AppendToModelSpaceAndMove) {
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  AcDbObjectId id;
  ASSERT_EQ(VXUtils::AppendToModelSpace(line, id), eOk);
  // AppendToModelSpace leaves the entity open for write, so the caller must close it.
  EXPECT_TRUE(line->isWriteEnabled()) << "the caller closes the appended entity";
  line->close();
  // MoveEntity shifts by the vector, so the end point (1, 0, 0) becomes (1, 0, 5).
  VXUtils::MoveEntity(id, {0, 0, 5});
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), eOk);
  EXPECT_TRUE(line->endPoint().isEqualTo({1, 0, 5}));
  line->close();

  try {
    VXUtils::MoveEntity(IdOf("20"), {1, 0, 0});  // on the locked layer
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "failed to move entity because entity could not be opened for write");
  }

  cadhost::CloseDrawing();
  auto* orphan = new AcDbLine;
  // Without a database the entity is not added and the call returns eNoDatabase, so the test must
  // delete it itself.
  EXPECT_EQ(VXUtils::AppendToModelSpace(orphan, id), eNoDatabase);
  delete orphan;
  cadhost::NewDrawing();
}

TEST_F(HostUtilitiesTest, UpdateAttributeMatchesTagsWithCase) {
  AcDbBlockReference* reference = nullptr;
  ASSERT_EQ(acdbOpenObject(reference, IdOf("20"), AcDb::kForRead), eOk);
  // Tags are compared with case, so "code" matches nothing; the return value is 0 whether or not a
  // tag matched.
  EXPECT_EQ(VXUtils::UpdateAttribute(reference, "code", "lower"), 0);  // no tag matches: nothing changes
  EXPECT_EQ(VXUtils::UpdateAttribute(reference, "CODE", "S2"), 0);
  EXPECT_EQ(VXUtils::UpdateAttribute(nullptr, "CODE", "S2"), -1);
  reference->close();
  AcDbAttribute* attribute = nullptr;
  ASSERT_EQ(acdbOpenObject(attribute, IdOf("21"), AcDb::kForRead), eOk);
  // Attribute 21 carries the matched tag: its text changed and its graphics are marked modified,
  // while attribute 22 is untouched.
  EXPECT_STREQ(attribute->textString(), L"S2");
  EXPECT_TRUE(attribute->graphicsModified());
  attribute->close();
  ASSERT_EQ(acdbOpenObject(attribute, IdOf("22"), AcDb::kForRead), eOk);
  EXPECT_STREQ(attribute->textString(), L"Silencer");
  EXPECT_FALSE(attribute->graphicsModified());
  attribute->close();
}

TEST(WaitCursorTest, ShowsTheWaitCursorForItsScopeOnly) {
  win::HCURSOR before = win::GetCursor();
  {
    VXUtils::VXWaitCursor wait;
    // Constructing the object shows the wait cursor at once.
    EXPECT_EQ(win::GetCursor(), win::LoadCursorA(nullptr, win::IDC_WAIT));
    wait.Show();  // a second Show must not forget the first cursor
    wait.Hide();
    // Hide brings back the cursor that was active before construction.
    EXPECT_EQ(win::GetCursor(), before);
    wait.Show();
  }
  // The destructor restores the earlier cursor even after a second Show.
  EXPECT_EQ(win::GetCursor(), before);
  {
    // Passing false leaves the cursor alone at construction.
    VXUtils::VXWaitCursor hidden(false);
    EXPECT_EQ(win::GetCursor(), before);
  }
}

TEST(TextConversionTest, BstrNarrowAndHandles) {
  com::BSTR text = VXUtils::ToBstr("caf\xE9");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(com::SysStringLen(text), 5u) << "the terminator lies inside the length";
  // The ANSI byte 0xE9 becomes U+00E9.
  EXPECT_EQ(text[3], u'\u00e9');
  EXPECT_EQ(text[4], u'\0');
  com::SysFreeString(text);
  // Null input gives a null BSTR.
  EXPECT_EQ(VXUtils::ToBstr(nullptr), nullptr);

  char narrow[4];
  // A 4-byte buffer holds three characters and the terminator, so the text is cut to "caf".
  VXUtils::ToNarrow(L"caf\u00e9s", narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "caf");
  VXUtils::ToNarrow(L"\u00e9", narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "\xE9");

  char handle[8];
  // Handles are written as uppercase hex with no leading zeros.
  VXUtils::HandleToText(AcDbHandle(0x1A3), handle, sizeof handle);
  EXPECT_STREQ(handle, "1A3");
  // "1A3" needs four bytes, so with three the result is left empty rather than cut.
  VXUtils::HandleToText(AcDbHandle(0x1A3), handle, 3);
  EXPECT_STREQ(handle, "") << "a cut handle would name another object";
}

TEST(XmlElementsTest, ChildHelpers) {
  xml::Element root("BrondelVexor");
  // A null parent, an empty name and a null pointer all give a null element.
  EXPECT_TRUE(VXUtils::GetOrCreateChildElement(xml::Element(), "duct").IsNull());
  EXPECT_TRUE(VXUtils::GetOrCreateChildElement(root, "").IsNull());
  EXPECT_TRUE(VXUtils::GetOrCreateChildElement(static_cast<const xml::Element*>(nullptr), "duct").IsNull());
  xml::Element duct = VXUtils::GetOrCreateChildElement(root, "duct");
  duct.SetAttribute("diameter", "250");
  // The second call finds the existing child instead of adding another one.
  EXPECT_EQ(VXUtils::GetOrCreateChildElement(root, "duct").GetAttribute("diameter"), "250") << "found, not added";
  EXPECT_EQ(root.ChildElements("duct").size(), 1u);

  xml::Element a("Part"), b("Part"), c("Part");
  b.SetAttribute("UserCode", "BRON1");
  c.SetAttribute("UserCode", "bron2");
  root.InsertEndChild(a);
  root.InsertEndChild(b);
  root.InsertEndChild(c);
  // Values are compared without case, so "BRON2" finds "bron2".
  EXPECT_EQ(VXUtils::FindChildElementByAttribute(root, "Part", "UserCode", "BRON2").GetAttribute("UserCode"), "bron2");
  // Part a has no UserCode attribute and matches an empty value.
  EXPECT_TRUE(VXUtils::FindChildElementByAttribute(root, "Part", "UserCode", "").GetAttribute("UserCode").empty())
      << "a missing attribute counts as empty";
  EXPECT_TRUE(VXUtils::FindChildElementByAttribute(root, "Part", "UserCode", "none").IsNull());
  // The index is zero-based and counts only children named Part: 1 is b, and 3 is past the last
  // Part.
  EXPECT_EQ(VXUtils::GetChildElementByIndex(root, "Part", 1).GetAttribute("UserCode"), "BRON1");
  EXPECT_TRUE(VXUtils::GetChildElementByIndex(root, "Part", 3).IsNull());
  EXPECT_TRUE(VXUtils::GetChildElementByIndex(root, "Part", -1).IsNull());
  EXPECT_NE(VXUtils::ElementToText(duct).find("<duct diameter=\"250\""), std::string::npos);
}

}  // namespace
