// A custom part made from a block reference of a sample drawing, with the Vexor application loaded into the
// CAD host as a user has it: new parts become drawing entities and travel in the saved drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "platform/acad/app.h"
#include "platform/acad/database.h"
#include "platform/acad/host.h"
#include "platform/acad/geometry.h"
#include "platform/fault_switchboard.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "hostlink/vx_com_utils.h"
#include "test_common/temp_folder.h"

namespace {

// The sample drawing, as XML, whose objects the handles used below name.
const std::string kDrawing = std::string(BRONDEL_FIXTURES_DIR) + "/requests/damper_block.xml";
const std::wstring kVexorModule = L"" BRONDEL_BINARY_DIR "/lib/vexor_standin.arx";

class CustomObjectFromBlock : public ::testing::Test {
 protected:
  // TearDown undoes these steps in reverse order and also checks that no database object was left
  // open.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cadhost::OpenDrawing(kDrawing, error)) << error;
    faults::ClearAll();
    ASSERT_EQ(acad::acedArxLoad(kVexorModule.c_str()), acad::RTNORM);
    ASSERT_EQ(link.Initialize(), 0);
    // Record and print errors, so each failure reaches the captured output the tests search.
    link.SetLogFlags(true, true, false);
  }
  void TearDown() override {
    link.Uninitialize();
    EXPECT_EQ(acad::acedArxUnload(L"vexor_standin.arx"), acad::RTNORM);
    faults::ClearAll();
    EXPECT_EQ(cadhost::OpenObjectCount(), 0) << "an object was left open";
    cadhost::CloseDrawing();
  }

  // Reads an attribute as text, with "<missing>" standing for a failed read.
  std::string Read(const std::string& id, const char* path) {
    return link.GetPartAttOrDefault(id, path, "<missing>");
  }
  // True only for a handle whose object is still in the database but erased; getObjectId is asked
  // not to return erased objects.
  bool Erased(const char* handle) {
    acad::AcDbObjectId id;
    return acad::acdbHostApplicationServices()->workingDatabase()->getObjectId(id, false, acad::AcDbHandle(handle)) ==
           acad::eWasErased;
  }
  // True only when the handle names a live object of the working database.
  bool IsEntity(const std::string& handle) {
    acad::AcDbObjectId id;
    return acad::acdbHostApplicationServices()->workingDatabase()->getObjectId(
               id, false, acad::AcDbHandle(handle.c_str())) == acad::eOk;
  }

  VXComUtils link;
  cadhost::PrintCapture printed;
};

TEST_F(CustomObjectFromBlock, TakesLayerPlaceTurnAndBlockFromTheReference) {
  // Arguments as used here: a number, the part's name, a product code, the block reference's
  // handle, and whether to erase the reference. Place, turn, layer and block come from the
  // reference.
  const std::string id = link.CreateCustomObject(1, "Damper", "IfcDamper", "40", false);
  ASSERT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
  EXPECT_EQ(Read(id, "/Part/Type/Define"), "EWAPART_CUSTOM");
  EXPECT_EQ(Read(id, "/Part/Geometry/Layer/Name"), "M-HVAC");
  EXPECT_EQ(Read(id, "/Part/Position/WCS"), "2000.000000 3000.000000 2700.000000");
  EXPECT_EQ(Read(id, "/Part/Direction/WCS"), "0.000000 1.000000 0.000000");
  EXPECT_EQ(Read(id, "/Part/Normal/WCS"), "0.000000 0.000000 1.000000");
  EXPECT_EQ(Read(id, "/Part/Geometry/Source[0]/Block/Name"), "DAMPER-250");
  EXPECT_NE(Read(id, "/Part/Geometry/Linetypedef[0]").find("<Name>M-HVAC</Name>"), std::string::npos);
  EXPECT_FALSE(Erased("40"));
  EXPECT_EQ(printed.text(), "");
}

TEST_F(CustomObjectFromBlock, ReplacesTheReferenceByThePartInTheSavedDrawing) {
  // With erasing requested, the reference under handle 40 goes and the part takes its place as a
  // drawing entity.
  const std::string id = link.CreateCustomObject(1, "Damper", "", "40", true);
  ASSERT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
  EXPECT_TRUE(Erased("40"));
  EXPECT_TRUE(IsEntity(id)) << "the new part is an entity of the drawing, named by its id";

  test_common::TempFolder folder;
  const std::string saved = folder.File("damper.xml");
  std::string error;
  // The saved drawing goes through the full cycle of unbinding, unloading the module, opening,
  // loading and binding again, the order of TearDown followed by SetUp.
  ASSERT_TRUE(cadhost::SaveDrawing(saved, error)) << error;
  link.Uninitialize();
  ASSERT_EQ(acad::acedArxUnload(L"vexor_standin.arx"), acad::RTNORM);
  ASSERT_TRUE(cadhost::OpenDrawing(saved, error)) << error;
  ASSERT_EQ(acad::acedArxLoad(kVexorModule.c_str()), acad::RTNORM);
  ASSERT_EQ(link.Initialize(), 0);
  EXPECT_TRUE(IsEntity(id));
  // The erased reference did not come back with the saved drawing.
  EXPECT_FALSE(IsEntity("40"));
  EXPECT_EQ(Read(id, "/Part/Geometry/Source[0]/Block/Name"), "DAMPER-250");
}

// The reference goes only once the part stands in the model with the block as its geometry.
TEST_F(CustomObjectFromBlock, KeepsTheReferenceUnlessThePartHasTheBlock) {
  struct Case {
    const char* name;
    const char* method;  // the server method that fails
    const char* answer;  // what it answers all the same
    bool partMade;
    const char* report;
  };
  const Case cases[] = {
      {"part refused", "createPart", "", false, "Can't create custom object"},
      {"part refused with an id", "createPart", "1F7", false, "Can't create custom object"},
      {"block geometry refused", "setPartAtt", "", true, "Can't set block geometry for custom object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults::ClearAll();
    // Switch form: from the first call on, the method returns 3 with the text after the colon, and
    // after the bar comes the answer it still gives.
    ASSERT_TRUE(faults::Set(std::string("vexor.") + c.method + ":1+=3:Model is read-only|" + c.answer));
    printed.clear();
    const std::string id = link.CreateCustomObject(1, "Damper", "", "40", true);
    // A refused setPartAtt leaves the part made, while a refused createPart returns whatever the
    // host answered, even an id.
    if (c.partMade) {
      EXPECT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
      EXPECT_NE(vexor::CurrentModel().FindPart(id), nullptr);
    } else {
      EXPECT_EQ(id, c.answer);
    }
    // The reference is kept in every case, although erasing was asked for.
    EXPECT_FALSE(Erased("40"));
    EXPECT_NE(printed.text().find(c.report), std::string::npos) << printed.text();
  }
}

TEST_F(CustomObjectFromBlock, AHandleThatIsAlreadyACustomPartIsReturnedAsItIs) {
  const std::string first = link.CreateCustomObject(1, "Damper", "", "40", false);
  ASSERT_TRUE(VXComUtils::IsValidPartId(first));
  const std::size_t parts = vexor::CurrentModel().parts.size();
  printed.clear();
  // Passing the part's own id as the handle returns that id unchanged and adds no part.
  EXPECT_EQ(link.CreateCustomObject(1, "Damper", "", first.c_str(), true), first);
  EXPECT_EQ(vexor::CurrentModel().parts.size(), parts);
  EXPECT_EQ(printed.text(), "") << "the look-up runs with the call log silenced";
}

TEST_F(CustomObjectFromBlock, ReferencesThatCannotBeUsedAreReported) {
  struct Case {
    const char* handle;
    bool erase;
    const char* detail;
  };
  // Handle 41 names an object that is not a block reference, 4F and the empty handle find no
  // object, and 42 cannot be opened for reading when erasing is asked for.
  for (const Case& c : {Case{"41", false, "Can't cast to block reference"},
                        Case{"4F", false, "Can't get block reference object id."},
                        Case{"", false, "Can't get block reference object id."},
                        Case{"42", true, "Can't open block reference object for reading."}}) {
    printed.clear();
    const std::size_t parts = vexor::CurrentModel().parts.size();
    EXPECT_EQ(link.CreateCustomObject(1, "Damper", "", c.handle, c.erase), "") << c.handle;
    // A failure here adds no part to the model.
    EXPECT_EQ(vexor::CurrentModel().parts.size(), parts) << c.handle;
    const std::string& out = printed.text();
    EXPECT_NE(out.find("Can't create custom object from a block"), std::string::npos) << out;
    EXPECT_NE(out.find(c.detail), std::string::npos) << c.handle << ": " << out;
  }
}

TEST_F(CustomObjectFromBlock, WithoutADrawingNothingIsMade) {
  cadhost::CloseDrawing();
  // With the drawing closed there is no working database, so no id comes back and the missing
  // database is reported.
  EXPECT_EQ(link.CreateCustomObject(1, "Damper", "", "40", false), "");
  EXPECT_NE(printed.text().find("Can't get working database."), std::string::npos) << printed.text();
}

}  // namespace
