#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase/silencer_dictionary.h"
#include "vexor/attribute_path.h"
#include "vexor/requests.h"
#include "test_common/temp_folder.h"

namespace {

const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

std::string Read(const vexor::Model& model, const std::string& id, const std::string& path) {
  std::string value, error;
  if (vexor::ReadAttribute(model, id, path, &value, &error) != 0) return "<" + error + ">";
  return value;
}

class VexorRequests : public ::testing::Test {
 protected:
  vexor::Model model = vexor::LoadModelFile(kOffice);
  std::string id, error;
  std::function<std::string()> nextId = [this] { return model.NextPartId(); };
};

TEST_F(VexorRequests, CreatePartTakesThePartElementAndTheProductKeys) {
  const char* request =
      "<CreatePart><QPDClass><Name>dSilencerType</Name></QPDClass><Usercode>BRON1</Usercode>"
      "<Productfamilykey>SIL-250-900</Productfamilykey><Productkey>SIL-250-900</Productkey>"
      "<Part><Type><Define>EWAPART_SILENCER</Define></Type><System><ID>1</ID></System>"
      "<Position><WCS>1.000000 2.000000 3.000000</WCS></Position>"
      "<Connection><ConnectedTo>1A3</ConnectedTo></Connection></Part></CreatePart>";
  ASSERT_EQ(vexor::CreatePartFromRequest(model, request, nextId, &id, &error), 0) << error;
  EXPECT_EQ(id, "2B1");
  EXPECT_EQ(Read(model, id, "/Part/Type/Define"), "EWAPART_SILENCER");
  EXPECT_EQ(Read(model, id, "/Part/Connection[0]/ConnectedTo"), "1A3");
  EXPECT_EQ(Read(model, id, "/Part/Usercode"), "BRON1");
  EXPECT_EQ(Read(model, id, "/Part/System/Type/ID"), "1");
}

TEST_F(VexorRequests, RefusedCreationsLeaveTheModelAlone) {
  const std::string before = vexor::WriteModel(model);
  const char* refused[] = {
      "<CreatePart><Part>",
      "<ErasePart/>",
      "<CreatePart><Usercode>x</Usercode></CreatePart>",
      "<CreatePart><Part><System><ID>1</ID></System></Part></CreatePart>",
      "<CreatePart><Part><Type><Define>EWAPART_VALVE</Define></Type><Connection><ConnectedTo>FFF</ConnectedTo>"
      "</Connection></Part></CreatePart>",
      "<CreatePart><Part><Type><Define>EWAPART_VALVE</Define></Type><System><ID>9</ID></System></Part>"
      "</CreatePart>",
  };
  for (const char* request : refused) {
    error.clear();
    EXPECT_NE(vexor::CreatePartFromRequest(model, request, nextId, &id, &error), 0) << request;
    EXPECT_FALSE(error.empty()) << request;
  }
  EXPECT_NE(vexor::CreateConnectionStubFromRequest(model, "<CreateConnectionStub/>", nextId, &id, &error), 0);
  EXPECT_NE(vexor::CreateConnectionStubFromRequest(
                model, "<CreateConnectionStub><Function><Name>Fan</Name></Function><ParentPart>FFF</ParentPart>"
                       "</CreateConnectionStub>",
                nextId, &id, &error),
            0);
  EXPECT_EQ(vexor::WriteModel(model), before);
}

TEST_F(VexorRequests, ConnectionStubBecomesAPartWithItsConnections) {
  const char* request =
      "<CreateConnectionStub><Function><Name>Component</Name></Function><ParentPart>1A3</ParentPart>"
      "<System><ID>1</ID><Type><ID>1</ID></Type></System><Connections><Connection>"
      "<Position><WCS>0 0 0</WCS></Position><Shape><ID>0</ID></Shape><Diameter>159</Diameter></Connection>"
      "</Connections></CreateConnectionStub>";
  ASSERT_EQ(vexor::CreateConnectionStubFromRequest(model, request, nextId, &id, &error), 0) << error;
  EXPECT_EQ(Read(model, id, "/Part/Type/Define"), "EWAPART_CONNECTIONSTUB");
  EXPECT_EQ(Read(model, id, "/Part/Function/Name"), "Component");
  EXPECT_EQ(Read(model, id, "/Part/Connections/Connection[0]/Diameter"), "159");
}

TEST_F(VexorRequests, EraseRemovesThePartsAndEveryReferenceToThem) {
  std::vector<std::string> erased;
  ASSERT_EQ(vexor::ErasePartsFromRequest(model, "<ErasePart><PartList>1a5 1A4</PartList></ErasePart>", &erased,
                                         &error),
            0)
      << error;
  EXPECT_EQ(erased, (std::vector<std::string>{"1A4", "1A5"}));
  EXPECT_EQ(model.parts.size(), 2u);
  EXPECT_EQ(Read(model, "1A3", "/Part/Connection[0]/ConnectedTo"), "0");
  EXPECT_NO_THROW(model.Validate());

  const std::string before = vexor::WriteModel(model);
  EXPECT_NE(vexor::ErasePartsFromRequest(model, "<ErasePart><PartList>1A3 FFF</PartList></ErasePart>", &erased,
                                         &error),
            0);
  EXPECT_EQ(error, "Part 'FFF' does not exist");
  EXPECT_NE(vexor::ErasePartsFromRequest(model, "<ErasePart/>", &erased, &error), 0);
  EXPECT_EQ(vexor::WriteModel(model), before) << "all or nothing";
}

TEST_F(VexorRequests, MoveShiftsPositions) {
  std::vector<std::string> moved;
  ASSERT_EQ(vexor::MovePartsFromRequest(
                model, "<MovePart><PartList>1A3</PartList><Vector><WCS>10 -20 0.5</WCS></Vector></MovePart>", &moved,
                &error),
            0)
      << error;
  EXPECT_EQ(Read(model, "1A3", "/Part/Position/WCS"), "1010 1980 2700.5");
  EXPECT_NE(vexor::MovePartsFromRequest(model, "<MovePart><PartList>1A3</PartList></MovePart>", &moved, &error), 0);
  EXPECT_NE(vexor::MovePartsFromRequest(
                model, "<MovePart><PartList>FFF</PartList><Vector><WCS>1 1 1</WCS></Vector></MovePart>", &moved,
                &error),
            0);
}

// A product database with one silencer record, its dictionary beside it.
class ProductData : public VexorRequests {
 protected:
  void SetUp() override {
    folder = scratch.path();
    dictionary = folder + "/silencers.ddq";
    database = folder + "/brondel & co.qpd";
    ASSERT_TRUE(qbase::CreateSilencerDictionary(dictionary, &error)) << error;
    ASSERT_TRUE(qbase::ProductDatabase::Create(database, &error)) << error;
    QBHANDLE ddq = ddq_opendatabase(dictionary.c_str(), 1, 0);
    QBHANDLE db = qbopendatabase(dictionary.c_str(), database.c_str(), 0);
    ASSERT_GE(ddq, 0);
    ASSERT_GE(db, 0);
    QBCLASSID classId = 0;
    ASSERT_NE(ddq_classsymboltoID(ddq, "dSilencerType", &classId), 0);
    QBRECORD record = qbcreaterec(db, &classId, "SIL-400-1500");
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(qbsaverec(db, record), 0) << qblasterror();
    qbreleaserec(record);
    qbclosedatabase(db);
    ddq_releasedatabase(ddq);
  }

  std::string Add(const std::string& userCode, const std::string& familyKey, const std::string& qpdClass,
                  const std::string& file) {
    return "<ManageProductData><Function><Name>Add</Name></Function><QPD><Filename>" + file +
           "</Filename></QPD><QPDClass><Name>" + qpdClass + "</Name></QPDClass><Usercode>" + userCode +
           "</Usercode><Productfamilykey>" + familyKey + "</Productfamilykey></ManageProductData>";
  }
  std::string Escaped(std::string text) {
    const std::size_t at = text.find('&');
    return at == std::string::npos ? text : text.replace(at, 1, "&amp;");
  }

  test_common::TempFolder scratch;
  std::string folder, dictionary, database;
  std::function<bool(int)> noVariables = [](int) { return false; };
};

TEST_F(ProductData, AddsANewProductOrReplacesTheOneWithTheSameUserCode) {
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON3", "SIL-400-1500", "dSilencerType",
                                                           Escaped(database)),
                                                noVariables, &error),
            0)
      << error;
  EXPECT_EQ(Read(model, "", "Count(/Project/QPDClass[dSilencerType]/Part)"), "3");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/ProductKey"), "SIL-400-1500");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/QPD"), database);

  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON1", "SIL-400-1500", "dSilencerType",
                                                           Escaped(database)),
                                                noVariables, &error),
            0)
      << error;
  EXPECT_EQ(Read(model, "", "Count(/Project/QPDClass[dSilencerType]/Part)"), "3") << "replaced, not added";
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[0]/Productfamilykey"), "SIL-400-1500");
}

TEST_F(ProductData, RefusesWhatTheDatabaseDoesNotHold) {
  const std::string before = vexor::WriteModel(model);
  struct Case {
    std::string request;
    const char* expected;
  } cases[] = {
      {Add("BRON3", "SIL-999", "dSilencerType", Escaped(database)), "Product family key SIL-999 does not exist"},
      {Add("BRON3", "SIL-400-1500", "dFanType", Escaped(database)), "Product class dFanType is not defined"},
      {Add("BRON3", "SIL-400-1500", "dSilencerType", folder + "/missing.qpd"), "Cannot open product database"},
      {Add("BRON3", "SIL-400-1500", "dSilencerType", "/nonexistent/x.qpd"), "No product database dictionary"},
      {Add("", "SIL-400-1500", "dSilencerType", Escaped(database)), "needs QPDClass/Name, Usercode"},
      {"<ManageProductData><Function><Name>Remove</Name></Function></ManageProductData>", "'Remove' is not supported"},
      {"<ManageProductData><Function><Name>Add</Name></Function><QPDClass><Name>c</Name></QPDClass><Usercode>u"
       "</Usercode><Productfamilykey>k</Productfamilykey></ManageProductData>",
       "names no QPD file"},
      {"<ManageProductData><Function><Name>Add</Name></Function><QPD><binvar>0</binvar></QPD><QPDClass><Name>c"
       "</Name></QPDClass><Usercode>u</Usercode><Productfamilykey>k</Productfamilykey></ManageProductData>",
       "Binary variable 0 holds no data"},
      {"<ManageProductData>", "not well-formed"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_LT(vexor::ManageProductDataFromRequest(model, c.request, noVariables, &error), 0) << c.request;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  EXPECT_EQ(vexor::WriteModel(model), before);
}

TEST_F(ProductData, ABinaryVariableWithDataIsASource) {
  const char* request =
      "<ManageProductData><Function><Name>Add</Name></Function><QPD><binvar>0</binvar></QPD><QPDClass><Name>"
      "dSupplyType</Name></QPDClass><Usercode>SUP1</Usercode><Productfamilykey>K1</Productfamilykey>"
      "<Productkey>K1-A</Productkey></ManageProductData>";
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, request, [](int v) { return v == 0; }, &error), 0) << error;
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSupplyType]/Part[0]/ProductKey"), "K1-A");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSupplyType]/Part[0]/QPD"), "binvar:0");
}

}  // namespace
