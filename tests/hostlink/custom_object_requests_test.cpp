// Custom parts against the Vexor stand-in: the create request, line types, and the four geometry sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlink_fixture.h"
#include "hostlink/part_request_types.h"

namespace {

using namespace hostlink_test;

TEST_F(PartRequests, CustomObjectIsCreatedOrReportedLikeEveryPart) {
  // This overload takes the place, direction and normal directly, then the name, product code and
  // layer of the part.
  const std::string id = link.CreateCustomObject(1, kAt, kAlongX, kUp, "Damper", "IfcDamper", "M-HVAC");
  ASSERT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
  EXPECT_EQ(Read(id, "/Part/Type/Define"), "EWAPART_CUSTOM");
  EXPECT_EQ(Read(id, "/Part/Productcode"), "IfcDamper");
  EXPECT_EQ(printed.text(), "");

  // A refused creation returns what the host answered, and that part gets nothing more, with or without a
  // binary model.
  unsigned char record[GmModel::kGmModelRecordSize] = {0xAB};
  GmModel model;
  model.records = record;
  model.count = 1;
  // Both an empty answer and an id answer are tried, each with and without a binary model.
  for (const char* answer : {"", "1F7"}) {
    for (bool withModel : {false, true}) {
      SCOPED_TRACE(std::string("answer '") + answer + (withModel ? "', with a model" : "'"));
      // From the first call on, createPart returns 7 with a licence text and the given answer.
      ASSERT_TRUE(faults::Set(std::string("vexor.createPart:1+=7:No licence for this part type|") + answer));
      // Calls of earlier rounds are cleared so the check below sees only this attempt.
      vexor::ClearCalls();
      printed.clear();
      const std::string refused =
          withModel ? link.CreateCustomObject(1, kAt, kAlongX, kUp, "Damper", "IfcDamper", "M-HVAC", model)
                    : link.CreateCustomObject(1, kAt, kAlongX, kUp, "Damper", "IfcDamper", "M-HVAC");
      EXPECT_EQ(refused, answer);
      EXPECT_NE(printed.text().find("Brondel Vexor plugin: Can't create custom object"), std::string::npos)
          << printed.text();
      EXPECT_NE(printed.text().find("VXComUtils::CreateCustomObject"), std::string::npos) << printed.text();
      for (const vexor::Call& call : vexor::Calls()) {
        // Only the creation, the version and the error text may be asked for; no line types or
        // geometry go to a part the host refused.
        EXPECT_TRUE(call.method == "createPart" || call.method == "getVersion" || call.method == "getLastError")
            << call.method << ": nothing more for a part the host did not make";
      }
    }
  }
}

TEST(CustomPartsUnbound, ReportThatTheHostIsTooOld) {
  cadhost::PrintCapture printed;
  // A link never bound reads version 0, which counts as too old for custom parts.
  VXComUtils unbound;
  EXPECT_EQ(unbound.CreateCustomObject(1, kAt, kAlongX, kUp, "", "", "0"), "");
  EXPECT_NE(printed.text().find("Vexor version is too old"), std::string::npos) << printed.text();
}


TEST_F(PartRequests, CustomObjectGetsItsLineTypes) {
  // With no name and no product code, the part type and IFC class become Special and no
  // Productcode element is written.
  const std::string id = link.CreateCustomObject(1, kAt, kAlongX, kUp, "", "", "M-HVAC");
  ASSERT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
  EXPECT_EQ(Read(id, "/Part/CustomPartType"), "Special");
  EXPECT_EQ(Read(id, "/Part/ifcClassType"), "Special");
  EXPECT_EQ(Read(id, "Count(/Part/Productcode)"), "0");
  const std::string linetypes = Read(id, "/Part/Geometry/Linetypedef[0]");
  // The first line type sits on the given layer in red.
  EXPECT_EQ(linetypes.rfind("<Linetypedef><Linetype id=\"1\"><Layer><Name>M-HVAC</Name></Layer><Color>red</Color>", 0),
            0u)
      << linetypes;
}

TEST_F(PartRequests, CustomPartsNeedAHostThatKnowsThem) {
  // From the first call on, getVersion answers 0.
  ASSERT_TRUE(faults::Set("vexor.getVersion:1+=0"));  // the version cannot be read
  const std::size_t partsBefore = vexor::CurrentModel().parts.size();
  EXPECT_EQ(link.CreateCustomObject(1, kAt, kAlongX, kUp, "", "", "0"), "");
  // Each custom-part method refuses with -1 or an empty id and prints its own report.
  EXPECT_EQ(link.SetLinetypesForCustomObject("1A3", "0"), -1);
  EXPECT_EQ(link.SetGeometryForCustomObject("1A3", "Damper"), -1);
  EXPECT_EQ(vexor::CurrentModel().parts.size(), partsBefore);
  for (const char* report : {"Can't create custom object", "Can't set line type definitions to part",
                             "Can't set block geometry for custom object"})
    EXPECT_NE(printed.text().find(report), std::string::npos) << report << " in " << printed.text();
  EXPECT_NE(printed.text().find("Vexor version is too old"), std::string::npos);
}

class CustomGeometry : public PartRequests {
 protected:
  // Each test starts from a fresh custom part and two records whose bytes count up from 0. The
  // call list is cleared so only the test's own calls are seen.
  void SetUp() override {
    PartRequests::SetUp();
    part = link.CreateCustomObject(1, kAt, kAlongX, kUp, "Damper", "", "0");
    ASSERT_TRUE(VXComUtils::IsValidPartId(part)) << printed.text();
    for (int i = 0; i < 2 * GmModel::kGmModelRecordSize; ++i) records[i] = static_cast<unsigned char>(i);
    model.records = records;
    model.count = 2;
    vexor::ClearCalls();
  }
  // True when any call of that method had the value among its arguments.
  bool CalledWith(const std::string& method, const std::string& value) {
    for (const vexor::Call& call : vexor::Calls())
      if (call.method == method)
        for (const std::string& argument : call.arguments)
          if (argument == value) return true;
    return false;
  }

  std::string part;
  unsigned char records[2 * GmModel::kGmModelRecordSize];
  GmModel model;
};

TEST_F(CustomGeometry, BinaryModelTravelsInVariableOneWhichIsFreedAfterwards) {
  EXPECT_EQ(link.SetGeometryForCustomObject(part, &model), 0) << printed.text();
  // The binary model goes through binary variable 1.
  EXPECT_EQ(Read(part, "/Part/Geometry/Source[0]/gm_model/binvar"), "1");
  // The host took the records into the part before the variable went.
  EXPECT_EQ(Read(part, "/Part/Geometry/Source[0]/gm_model/Data"),
            "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021"
            "22232425262728292A2B2C2D2E2F3031323334353637");
  // The data is sent as two upper-case hex digits per byte, here the bytes 0, 1, 2 and on through
  // both records.
  EXPECT_TRUE(CalledWith("setBinVariableData", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021"
                                               "22232425262728292A2B2C2D2E2F3031323334353637"));
  std::vector<unsigned char> left;
  // The variable no longer exists after the call.
  EXPECT_FALSE(vexor::GetBinVariable(1, &left));
}

TEST_F(CustomGeometry, TheHostRefusesAGeometryVariableWithoutData) {
  // Naming a variable in the attribute alone, with no data written to it, is refused by the host
  // and leaves no geometry source.
  EXPECT_NE(link.SetPartAtt<int>(part, "/Part/Geometry/Source[0]/gm_model/binvar", 1, false), 0);
  EXPECT_EQ(Read(part, "Count(/Part/Geometry/Source)"), "0");
}

TEST_F(CustomGeometry, AFailedWriteStillFreesTheVariable) {
  // The geometry write fails, yet the variable is freed all the same.
  ASSERT_TRUE(faults::Set("vexor.setPartAtt:1+=4:Part is locked"));
  EXPECT_EQ(link.SetGeometryForCustomObject(part, &model), -1);
  std::vector<unsigned char> left;
  EXPECT_FALSE(vexor::GetBinVariable(1, &left));
  EXPECT_NE(printed.text().find("Can't set gm_model geometry for custom object"), std::string::npos)
      << printed.text();
}

TEST_F(CustomGeometry, AFailedFreeIsAFailure) {
  // Only freeing fails, and that alone makes the whole call return -1.
  ASSERT_TRUE(faults::Set("vexor.freeBinVariable:1+=4:Variable in use"));
  EXPECT_EQ(link.SetGeometryForCustomObject(part, &model), -1);
  EXPECT_NE(printed.text().find("Can't set gm_model geometry for custom object"), std::string::npos)
      << printed.text();
}

TEST_F(CustomGeometry, ModelFileAndDataCarryTheirParametersOnlyWhenGiven) {
  // An empty parameter string writes no Params element.
  EXPECT_EQ(link.SetGeometryForCustomObject(part, "C:\\models\\damper.qmod", ""), 0);
  EXPECT_EQ(Read(part, "/Part/Geometry/Source[0]/QModel/Filename"), "C:\\models\\damper.qmod");
  EXPECT_EQ(Read(part, "Count(/Part/Geometry/Source[0]/QModel/Params)"), "0");

  // Five bytes of the records go through variable 1 as the QModel's data, sent as "0001020304".
  EXPECT_EQ(link.SetGeometryForCustomObject(part, records, 5, "L=400 H=200"), 0);
  EXPECT_EQ(Read(part, "/Part/Geometry/Source[0]/QModel/binvar"), "1");
  EXPECT_EQ(Read(part, "/Part/Geometry/Source[0]/QModel/Params"), "L=400 H=200");
  EXPECT_TRUE(CalledWith("setBinVariableData", "0001020304"));
  EXPECT_EQ(printed.text(), "");
}

TEST_F(CustomGeometry, MissingSourcesAreRefusedBeforeAnyCall) {
  // A GmModel left as constructed counts as a missing source here, like a null model, a null file
  // name and a zero length.
  GmModel empty;
  EXPECT_EQ(link.SetGeometryForCustomObject(part, static_cast<const GmModel*>(nullptr)), -1);
  EXPECT_EQ(link.SetGeometryForCustomObject(part, &empty), -1);
  EXPECT_EQ(link.SetGeometryForCustomObject(part, static_cast<const char*>(nullptr), "p"), -1);
  EXPECT_EQ(link.SetGeometryForCustomObject(part, records, 0, "p"), -1);
  EXPECT_EQ(link.SetGeometryForCustomObject(part, static_cast<const char*>(nullptr)), -1);
  EXPECT_TRUE(vexor::Calls().empty());
  EXPECT_EQ(printed.text(), "");
}

TEST_F(PartRequests, CustomObjectFromBinaryModelGetsItsGeometry) {
  unsigned char record[GmModel::kGmModelRecordSize] = {0xAB};
  GmModel model;
  model.records = record;
  model.count = 1;
  // The overload with a model gives the new part its gm_model geometry through variable 1 as part
  // of the creation.
  const std::string id = link.CreateCustomObject(1, kAt, kAlongX, kUp, "Damper", "IfcDamper", "0", model);
  ASSERT_TRUE(VXComUtils::IsValidPartId(id)) << printed.text();
  EXPECT_EQ(Read(id, "/Part/Geometry/Source[0]/gm_model/binvar"), "1");
  EXPECT_EQ(printed.text(), "");
}

}  // namespace
