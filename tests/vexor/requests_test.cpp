/*
 * Tests the functions that change a loaded model from XML request documents: creating parts and
 * connection stubs, erasing, moving, and adding products from a product database. Each function
 * returns 0 on success; otherwise it returns nonzero and writes an error text. The tests read
 * their results back through ReadAttribute. Before each test, the ProductData fixture builds a
 * dictionary and a database in a temporary folder through the qbase calls, so that Add requests
 * have real records to look up. Refused requests are checked against the serialised model to show
 * they left it unchanged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qbase/product_database.h"
#include "qbase/qbase640.h"
#include "qbase/silencer_dictionary.h"
#include "vexor/attribute_path.h"
#include "vexor/product_record.h"
#include "vexor/requests.h"
#include "test_common/temp_folder.h"

namespace {

const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

// A failed read comes back as the error wrapped in angle brackets, so a mismatch shows why it
// failed instead of showing an empty value.
std::string Read(const vexor::Model& model, const std::string& id, const std::string& path) {
  std::string value, error;
  if (vexor::ReadAttribute(model, id, path, &value, &error) != 0) return "<" + error + ">";
  return value;
}

// Each test gets a fresh model from the fixture file. nextId asks that same model for its next
// free id, so the id a creation gets depends on the parts already present.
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
  // The next free id of the fixture model.
  EXPECT_EQ(id, "2B1");
  EXPECT_EQ(Read(model, id, "/Part/Type/Define"), "EWAPART_SILENCER");
  EXPECT_EQ(Read(model, id, "/Part/Connection[0]/ConnectedTo"), "1A3");
  // Usercode sits beside Part in the request but is read back from inside the created part.
  EXPECT_EQ(Read(model, id, "/Part/Usercode"), "BRON1");
  // The request's System/ID is expected back under System/Type/ID.
  EXPECT_EQ(Read(model, id, "/Part/System/Type/ID"), "1");
}

TEST_F(VexorRequests, RefusedCreationsLeaveTheModelAlone) {
  const std::string before = vexor::WriteModel(model);
  // The texts, in order: one not well-formed, one with the wrong root, one without a Part, a Part
  // without a Type, a connection to a part the model lacks, and an unknown system.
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
    // The error is cleared for each request so that every refusal has to write its own text.
    error.clear();
    EXPECT_NE(vexor::CreatePartFromRequest(model, request, nextId, &id, &error), 0) << request;
    EXPECT_FALSE(error.empty()) << request;
  }
  // A stub with no Function, then a stub whose ParentPart is not in the model.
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
  // The PartList is space-separated and matched regardless of case. "1a5" erases 1A5, and the
  // erased ids come back in upper case, not in the order they were given.
  ASSERT_EQ(vexor::ErasePartsFromRequest(model, "<ErasePart><PartList>1a5 1A4</PartList></ErasePart>", &erased,
                                         &error),
            0)
      << error;
  EXPECT_EQ(erased, (std::vector<std::string>{"1A4", "1A5"}));
  EXPECT_EQ(model.parts.size(), 2u);
  // The connection 1A3 held to an erased part is reset to "0". Validate then finds no dangling
  // reference.
  EXPECT_EQ(Read(model, "1A3", "/Part/Connection[0]/ConnectedTo"), "0");
  EXPECT_NO_THROW(model.Validate());

  const std::string before = vexor::WriteModel(model);
  // 1A3 exists, but the unknown FFF refuses the whole request, and 1A3 is kept.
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
  // The vector is added per axis: 1000+10=1010, 2000-20=1980 and 2700+0.5=2700.5.
  EXPECT_EQ(Read(model, "1A3", "/Part/Position/WCS"), "1010 1980 2700.5");
  // A move without a Vector is refused, and so is one naming a part the model lacks.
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
    // The database name holds a space and an '&'. Requests carry it through Escaped, because a
    // bare '&' would make the request's XML not well-formed.
    database = folder + "/brondel & co.qpd";
    ASSERT_TRUE(qbase::CreateSilencerDictionary(dictionary, &error)) << error;
    ASSERT_TRUE(qbase::ProductDatabase::Create(database, &error)) << error;
    // The dictionary is opened on its own, and the database is opened with the dictionary's path
    // beside its own.
    QBHANDLE ddq = ddq_opendatabase(dictionary.c_str(), 1, 0);
    QBHANDLE db = qbopendatabase(dictionary.c_str(), database.c_str(), 0);
    // A negative handle means the open failed.
    ASSERT_GE(ddq, 0);
    ASSERT_GE(db, 0);
    QBCLASSID classId = 0;
    // A nonzero return means the dictionary defines the class symbol.
    ASSERT_NE(ddq_classsymboltoID(ddq, "dSilencerType", &classId), 0);
    // Keys as a Windows program with narrow texts stores them: "Ö" of a Windows-1252 export as its one
    // byte, that of a UTF-8 export as its two bytes.
    for (const char* key : {"SIL-400-1500", "SIL-\xD6", "SIL-\xC3\x96"}) {
      // One record per key. Attribute 1562 holds "BSA " plus the key, and the tests expect it back
      // as the product's ProductCode.
      QBRECORD record = qbcreaterec(db, &classId, key);
      ASSERT_NE(record, nullptr);
      const std::string code = std::string("BSA ") + key;
      qbinsertatt(db, &record, 1562, code.data(), static_cast<int16_t>(code.size()));
      ASSERT_EQ(qbsaverec(db, record), 0) << qblasterror();
      qbreleaserec(record);
    }
    // Both are closed again before the test runs, so the request under test has to open the
    // database from its file name.
    qbclosedatabase(db);
    ddq_releasedatabase(ddq);
  }

  std::string Add(const std::string& userCode, const std::string& familyKey, const std::string& qpdClass,
                  const std::string& file) {
    // All values go into the request verbatim. A caller passing a path that holds '&' must escape
    // it first.
    return "<ManageProductData><Function><Name>Add</Name></Function><QPD><Filename>" + file +
           "</Filename></QPD><QPDClass><Name>" + qpdClass + "</Name></QPDClass><Usercode>" + userCode +
           "</Usercode><Productfamilykey>" + familyKey + "</Productfamilykey></ManageProductData>";
  }
  // Only the first '&' becomes "&amp;". A path holding a second '&' would still leave the request
  // not well-formed.
  std::string Escaped(std::string text) {
    const std::size_t at = text.find('&');
    return at == std::string::npos ? text : text.replace(at, 1, "&amp;");
  }

  test_common::TempFolder scratch;
  std::string folder, dictionary, database;
  // Tells the request that no binary variable holds data.
  std::function<bool(int)> noVariables = [](int) { return false; };
};

TEST_F(ProductData, AddsANewProductOrReplacesTheOneWithTheSameUserCode) {
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON3", "SIL-400-1500", "dSilencerType",
                                                           Escaped(database)),
                                                noVariables, &error),
            0)
      << error;
  // The fixture's silencer class already holds two products, so the new one is the third, at index
  // 2.
  EXPECT_EQ(Read(model, "", "Count(/Project/QPDClass[dSilencerType]/Part)"), "3");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/ProductKey"), "SIL-400-1500");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/ProductCode"), "BSA SIL-400-1500")
      << "the record's product code";

  // BRON1 is the user code of the product at index 0. The add replaces that product's family key
  // in place, and the count stays at three.
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON1", "SIL-400-1500", "dSilencerType",
                                                           Escaped(database)),
                                                noVariables, &error),
            0)
      << error;
  EXPECT_EQ(Read(model, "", "Count(/Project/QPDClass[dSilencerType]/Part)"), "3") << "replaced, not added";
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[0]/Productfamilykey"), "SIL-400-1500");
}

// The project holds the product's data itself: the file it came from is the plug-in's, which overwrites it
// with the next product and removes it with its temporary folder.
TEST_F(ProductData, TheProjectKeepsTheRecordAndNamesNoFile) {
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON3", "SIL-400-1500", "dSilencerType",
                                                           Escaped(database)),
                                                noVariables, &error),
            0)
      << error;
  // With both files gone, the checks below can only pass on data the model holds itself.
  ASSERT_EQ(0, std::remove(database.c_str()));
  ASSERT_EQ(0, std::remove(dictionary.c_str()));
  // A write and parse round trip, as saving and reopening a drawing would do.
  const vexor::Model saved = vexor::ParseModel(vexor::WriteModel(model));
  EXPECT_EQ(vexor::WriteModel(saved).find(folder), std::string::npos) << vexor::WriteModel(saved);
  // The added product keeps no QPD element, so it refers to no file.
  EXPECT_EQ(Read(saved, "", "Count(/Project/QPDClass[dSilencerType]/Part[2]/QPD)"), "0");
  const vexor::Node* record = nullptr;
  // Finds the product BRON3 in the silencer class and takes its record child.
  for (const vexor::Node& productClass : saved.project.children)
    if (productClass.TextAt("Name") == "dSilencerType")
      for (const vexor::Node& product : productClass.children)
        if (product.TextAt("Usercode") == "BRON3") record = product.Child(vexor::kRecordNode);
  ASSERT_NE(record, nullptr);
  std::string bytes;
  // Attribute 1562 was written in SetUp and comes back with its bytes. Attribute 9552 was never
  // written, so it is reported absent.
  ASSERT_TRUE(vexor::RecordAttributeBytes(*record, 1562, &bytes));
  EXPECT_EQ(bytes, "BSA SIL-400-1500");
  EXPECT_FALSE(vexor::RecordAttributeBytes(*record, 9552, &bytes));
}

// The key comes as the host has it, wide text from the ANSI code page; the stand-in looks it up in the
// database as a Windows program with narrow keys does, through that code page again.
TEST_F(ProductData, AKeyWithCharactersOutsideAsciiIsFoundThroughTheCodePage) {
  const struct {
    const char* key;          // UTF-8 of the wide text the host received
    const char* productCode;  // the record's code, shown in UTF-8
  } cases[] = {
      {"SIL-\xC3\x96", "BSA SIL-\xC3\x96"},                          // "Ö", one byte in the database
      {"SIL-\xC3\x83\xE2\x80\x93", "BSA SIL-\xC3\x83\xE2\x80\x93"},  // the two bytes of a UTF-8 "Ö"
  };
  // Both cases use the user code BRON9. The second add replaces the first, so the product checked
  // stays at index 2.
  for (const auto& c : cases) {
    ASSERT_EQ(vexor::ManageProductDataFromRequest(model, Add("BRON9", c.key, "dSilencerType", Escaped(database)),
                                                  noVariables, &error),
              0)
        << c.key << ": " << error;
    EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/Productfamilykey"), c.key);
    EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSilencerType]/Part[2]/ProductCode"), c.productCode);
  }
  // A key the code page cannot hold names no record.
  error.clear();
  // ManageProductData signals a failure with a negative result.
  EXPECT_LT(vexor::ManageProductDataFromRequest(model, Add("BRON9", "SIL-\xCE\xA9", "dSilencerType", Escaped(database)),
                                                noVariables, &error),
            0);
  EXPECT_NE(error.find("characters the ANSI code page lacks"), std::string::npos) << error;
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
    // Every refusal is negative, and it must name the cause given beside the request.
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
  // The predicate answers that variable 0 holds data. The product's QPD is then stored as
  // "binvar:0", and its Productkey is kept as ProductKey.
  ASSERT_EQ(vexor::ManageProductDataFromRequest(model, request, [](int v) { return v == 0; }, &error), 0) << error;
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSupplyType]/Part[0]/ProductKey"), "K1-A");
  EXPECT_EQ(Read(model, "", "/Project/QPDClass[dSupplyType]/Part[0]/QPD"), "binvar:0");
}

}  // namespace
