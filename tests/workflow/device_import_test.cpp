// The device import: records read back from output.qpd with the database library and compared byte for byte
// with values the test packs itself; every failure text; the device element's attributes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "product_fixture.h"
#include "platform/fault_switchboard.h"

namespace {

#pragma pack(push, 1)
// Three 16-bit integers and four floats packed without padding, 3×2 + 4×4 = 22 bytes, in the order
// the record's attribute 1650 stores them. The import keeps only Fnc's low 16 bits, so 65546 is
// stored as 65546 − 65536 = 10.
struct DimensionBlock {
  std::int16_t fnc, d1, d2;
  float qvmin, qvmax, dpmin, dpmax;
};
// Two floats, 8 bytes per point: the single pressure point stored as attribute 1651.
struct PressurePoint {
  float qv, dp;
};
// 12 bytes per point, stored as attribute 1652. The export writes A, Dp, Qv, but the record holds
// A, Qv, Dp, as the Fnc 20 case checks.
struct CurvePoint {
  float a, qv, dp;
};
// Two floats and eight bytes, 8 + 8 = 16 bytes per point of attribute 1653.
struct LevelPoint {
  float qv, dp;
  std::uint8_t lw[8];
};
#pragma pack(pop)
// With these checks, a layout that gains padding stops the build instead of failing the byte
// comparisons later.
static_assert(sizeof(DimensionBlock) == 22 && sizeof(LevelPoint) == 16, "packed as stored");

template <typename T>
std::pair<int, std::string> Items(const std::vector<T>& items) {
  std::string bytes(sizeof(T) * items.size(), '\0');
  // The memcpy is skipped for an empty vector, whose data() may be null.
  if (!items.empty()) std::memcpy(bytes.data(), items.data(), bytes.size());
  return {static_cast<int>(items.size()), bytes};
}
// The count of a text attribute is its length in characters, so "EU" gives {2, "EU"}.
std::pair<int, std::string> Text(const std::string& text) { return {static_cast<int>(text.size()), text}; }

// The start of every import failure report, from which the cases search for their own text.
constexpr char kReport[] = "\nBrondel Vexor plugin: AddDeviceToVexorProject ";

// The default device's record as the import must store it.
std::map<int, std::pair<int, std::string>> DefaultRecord() {
  // Each entry maps an attribute number to its (count, bytes) pair. The first level point's last
  // band is written as 300 & 0xFF, which is 44, the low eight bits that fit its byte.
  return {
      {1150, Items(std::vector<std::int16_t>{0})},
      {1503, Text("Brondel")},
      {1562, Text("T abc")},
      {9550, Text("Vaimennin")},
      {9552, Text("Silencer, English")},
      {9595, Text("Silencer, US")},
      {8529, Text("https://x.example/p")},
      {8503, Text("https://x.example/uk")},
      {8535, Text("https://x.example/br")},
      {1512, Text("EU")},
      {1525, Text("ABC")},
      {1507, Text("a=1;c=x")},
      {1650, Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 1.0f, 150.25f}})},
      {1651, Items(std::vector<PressurePoint>{{120.0f, 35.5f}})},
      {1653, Items(std::vector<LevelPoint>{{50.0f, 6.25f, {40, 41, 42, 43, 44, 45, 46, 300 & 0xFF}},
                                           {100.5f, 25.0f, {50, 51, 52, 53, 54, 55, 56, 57}}})},
      {1654, Items(std::vector<std::array<std::uint8_t, 8>>{{3, 5, 10, 18, 24, 21, 14, 10}})},
      {1110, Items(std::vector<std::int16_t>{0, 1})},
  };
}

using ImportTest = ProductTest;

// Compares the whole record map, so an extra, missing or differently packed attribute fails the
// test. The record is read back from output.qpd by class "dSilencerType" and key "T-ABC".
TEST_F(ImportTest, TheRecordHoldsEveryAttributeAsPacked) {
  TakeExport({DeviceXml()});
  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL"));
  // A successful import writes no report line at all.
  EXPECT_EQ(std::string::npos, output->text().find("AddDeviceToVexorProject")) << output->text();
  const StoredRecord record = ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC");
  ASSERT_TRUE(record.found);
  EXPECT_EQ(DefaultRecord(), record.attributes);
  // The dictionary output.ddq must sit beside the database file once the import is done.
  EXPECT_TRUE(Exists(WorkPath("output.ddq")));
  // The device keeps what the installation reads; the office project uses BRON1 and BRON2.
  EXPECT_EQ("dSilencerType", conn->deviceElement.GetAttribute("QPDClassName"));
  EXPECT_EQ("T-ABC", conn->deviceElement.GetAttribute("ProductFamilyKey"));
  EXPECT_EQ("T-ABC", conn->deviceElement.GetAttribute("ProductKey"));
  EXPECT_EQ("BRON3", conn->deviceElement.GetAttribute("UserCode"));
}

TEST_F(ImportTest, ValuesThatChangeOnTheWayIn) {
  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    int number;
    std::pair<int, std::string> stored;  // count -1: the attribute must be absent
  } cases[] = {
      {"Dpmin 0.5 becomes 1.0", {{"AirDeviceDimData", DimensionsXml("10", "0.5", "15")}}, 1650,
       Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 1.0f, 15.0f}})},
      {"Dpmin 0.0005 with Dpmax 15 becomes 0.1", {{"AirDeviceDimData", DimensionsXml("10", "0.0005", "15")}}, 1650,
       Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 0.1f, 15.0f}})},
      {"Dpmin 0.0005 with Dpmax 25 becomes 1.0", {{"AirDeviceDimData", DimensionsXml("10", "0.0005", "25")}}, 1650,
       Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 1.0f, 25.0f}})},
      {"Dpmin 0.001 with Dpmax 15 becomes 1.0", {{"AirDeviceDimData", DimensionsXml("10", "0.001", "15")}}, 1650,
       Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 1.0f, 15.0f}})},
      {"Dpmin 2.5e0 stays", {{"AirDeviceDimData", DimensionsXml("10", " 2.5e0Pa", "20")}}, 1650,
       Items(std::vector<DimensionBlock>{{10, 200, 0, 10.5f, 300.0f, 2.5f, 20.0f}})},
      {"Fnc 65546 keeps its low 16 bits, 10", {{"AirDeviceDimData", DimensionsXml("65546", "1", "20")}}, 1651,
       Items(std::vector<PressurePoint>{{120.0f, 35.5f}})},
      {"Fnc 0 writes no curve", {{"AirDeviceDimData", DimensionsXml("0", "1", "20")}, {"DpCurve", ""}}, 1651,
       {-1, ""}},
      {"Fnc 20 writes the curves as A, Qv, Dp",
       {{"AirDeviceDimData", DimensionsXml("20", "1", "20")},
        {"DpCurve", ""},
        {"aDpCurves", "<aDpCurves><A>0.25</A><Dp>10</Dp><Qv>100</Qv></aDpCurves>"
                      "<aDpCurves><A>0.5</A><Dp>40</Dp><Qv>200</Qv></aDpCurves>"}},
       1652, Items(std::vector<CurvePoint>{{0.25f, 100.0f, 10.0f}, {0.5f, 200.0f, 40.0f}})},
      {"Fnc 110 writes the single point", {{"AirDeviceDimData", DimensionsXml("110", "1", "20")}}, 1651,
       Items(std::vector<PressurePoint>{{120.0f, 35.5f}})},
      {"Fnc 120 writes the curves",
       {{"AirDeviceDimData", DimensionsXml("120", "1", "20")},
        {"DpCurve", ""},
        {"aDpCurves", "<aDpCurves><A>1</A><Dp>2</Dp><Qv>3</Qv></aDpCurves>"}},
       1652, Items(std::vector<CurvePoint>{{1.0f, 3.0f, 2.0f}})},
      {"Fnc 120 writes no single point", {{"AirDeviceDimData", DimensionsXml("120", "1", "20")},
                                          {"aDpCurves", "<aDpCurves><A>1</A><Dp>2</Dp><Qv>3</Qv></aDpCurves>"}},
       1651, {-1, ""}},
      {"the QModel name is cut to 30 characters and capitalised",
       {{"QModelID", "<QModelID>model_name_of_forty_characters_abcdefghi</QModelID>"}}, 1525,
       Text("MODEL_NAME_OF_FORTY_CHARACTERS")},
      {"parameters without text only", {{"QmodelParams", "<QmodelParams><a/><b></b></QmodelParams>"}}, 1507,
       Text("")},
      {"no parameters element writes none", {{"QmodelParams", ""}}, 1507, {-1, ""}},
      {"an empty description writes nothing", {{"DescriptionFIN", "<DescriptionFIN></DescriptionFIN>"}}, 9550,
       {-1, ""}},
      {"an empty web link writes nothing", {{"qpdWeblinkGBR", "<qpdWeblinkGBR/>"}}, 8503, {-1, ""}},
      {"no dLw writes none", {{"dLw", ""}}, 1654, {-1, ""}},
      {"shapes in document order", {{"Shape", "<Shape>1</Shape><Shape>-2</Shape><Shape>x</Shape>"}}, 1110,
       Items(std::vector<std::int16_t>{1, -2, 0})},
  };
  for (const auto& c : cases) {
    TakeExport({DeviceXml(c.changes)});
    ASSERT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << c.what << output->text();
    const StoredRecord record = ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC");
    ASSERT_TRUE(record.found) << c.what;
    // The attribute is looked up by number. A count of -1 expects the end iterator; otherwise both
    // count and bytes must match.
    const auto found = record.attributes.find(c.number);
    if (c.stored.first < 0) {
      EXPECT_EQ(record.attributes.end(), found) << c.what;
    } else {
      ASSERT_NE(record.attributes.end(), found) << c.what;
      EXPECT_EQ(c.stored, found->second) << c.what;
    }
  }
}

// Both devices get records, written in document order. The keys and the user code go only to the
// last device. The first keeps the "MINE" code set on it beforehand and gets no family key.
TEST_F(ImportTest, EveryDeviceIsWrittenAndTheLastCarriesTheKeys) {
  TakeExport({DeviceXml(), DeviceXml({{"ID", "<ID>T-LONG</ID>"},
                                      {"QModelID", "<QModelID>model_name_of_forty_characters_abcdefghi</QModelID>"}})});
  conn->sessionDocument.FirstChildElement().FirstChildElement("device").SetAttribute("UserCode", "MINE");
  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL"));
  EXPECT_EQ((std::vector<std::string>{"T-ABC", "T-LONG"}), RecordKeys(WorkPath("output.qpd"), "dSilencerType"));
  const auto devices = conn->sessionDocument.FirstChildElement().ChildElements("device");
  ASSERT_EQ(2u, devices.size());
  EXPECT_EQ(devices[1].Node(), conn->deviceElement.Node());
  EXPECT_EQ("T-LONG", devices[1].GetAttribute("ProductFamilyKey"));
  EXPECT_EQ("BRON3", devices[1].GetAttribute("UserCode"));
  EXPECT_FALSE(devices[0].HasAttribute("ProductFamilyKey"));
  EXPECT_EQ("MINE", devices[0].GetAttribute("UserCode"));
}

// The second device has the same ID, so its save replaces the first record: one key remains,
// holding "second" as attribute 1562.
TEST_F(ImportTest, AnExistingRecordIsReplacedAndAUserCodeKept) {
  TakeExport({DeviceXml(), DeviceXml({{"ProductCodeALL", "<ProductCodeALL>second</ProductCodeALL>"}})});
  // At this point deviceElement is the device whose user code is set before the import.
  conn->deviceElement.SetAttribute("UserCode", "KEPT");
  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << output->text();
  const StoredRecord record = ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC");
  EXPECT_EQ(Text("second"), record.attributes.at(1562));
  EXPECT_EQ((std::vector<std::string>{"T-ABC"}), RecordKeys(WorkPath("output.qpd"), "dSilencerType"));
}

// Keys made of line ends, quotes, SQL-like text and format sequences become record keys exactly as
// read. The 2000-character key is accepted because it is not on the last device, the only one
// installed.
TEST_F(ImportTest, HostileKeysAreStoredAsData) {
  const std::string escaped = "ABC\n_ERASE\nALL\n'; DROP TABLE records; -- &lt;b&gt;&quot;q&quot;&lt;/b&gt; %s%n";
  const std::string longKey(2000, 'K');
  // The last device is the one installed: its key must be one the insertion command can take.
  TakeExport({DeviceXml({{"ID", "<ID>" + escaped + "</ID>"}}), DeviceXml({{"ID", "<ID>" + longKey + "</ID>"}}),
              DeviceXml()});
  // The key is the text as the XML reader delivers it (line ends read as blanks).
  const std::string hostile = conn->deviceElement.FirstChildElement("ID").GetText();
  // The reader has already decoded the entities, so the key holds '<', '>' and '"' themselves.
  EXPECT_NE(std::string::npos, hostile.find("'; DROP TABLE records; -- <b>\"q\"</b> %s%n")) << hostile;
  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << output->text();
  // Keys come back in the order the three devices were written.
  EXPECT_EQ((std::vector<std::string>{hostile, longKey, "T-ABC"}), RecordKeys(WorkPath("output.qpd"), "dSilencerType"));
  EXPECT_EQ(DefaultRecord(), ReadRecord(WorkPath("output.qpd"), "dSilencerType", hostile).attributes);
  // The QModel class keeps its two keys, "ABC" and the 30-character capitalised model name, so the
  // import adds no QModel records.
  EXPECT_EQ((std::vector<std::string>{"ABC", "MODEL_NAME_OF_FORTY_CHARACTERS"}), RecordKeys(WorkPath("output.qpd"), "QMD"))
      << "the QModel records are untouched";
}

// Each case breaks a single step. The import must return -1, write the report line with the step's
// text, still set QPDClassName on the device, and leave no T-ABC record.
TEST_F(ImportTest, EachFailureSaysWhatAndStopsTheImport) {
  // Nothing listens on port 1 of the loopback: the download fails.
  const std::string missingFile = "http://127.0.0.1:1/vexor/files/brondel.ddq";
  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    std::string fault;      // configurator fault form for this session
    const char* qbaseCall;  // fails on its first call
    // For 3 and 4 the download succeeds but delivers a file of the wrong kind, so the step that
    // fails is the open.
    int urls;               // 1: the dictionary cannot be fetched; 2: the database; 3, 4: a file of the other kind
    std::string text;
  } cases[] = {
      {"dictionary download", {}, "", nullptr, 1, "Can't download Vexor database dictionary " + missingFile},
      {"database download", {}, "", nullptr, 2, "Can't download Vexor database " + missingFile},
      {"dictionary open", {}, "", nullptr, 3, "Can't open qbase database dictionary " + WorkPath("output.ddq")},
      {"database open", {}, "", nullptr, 4,
       "Can't open qbase database " + WorkPath("output.ddq") + " " + WorkPath("output.qpd")},
      {"class symbol", {}, "kind=noclass", nullptr, 0, "Can't get device class id."},
      {"ID missing", {{"ID", ""}}, "", nullptr, 0, "Parameter 'ID' is not defined."},
      {"record creation", {}, "", "qbcreaterec", 0, "Can't create qbase record for device."},
      {"ProductCodeALL missing", {{"ProductCodeALL", ""}}, "", nullptr, 0,
       "Mandatory parameter 'ProductCodeALL' is not defined."},
      {"DescriptionGBR missing", {{"DescriptionGBR", ""}}, "", nullptr, 0,
       "Mandatory parameter 'DescriptionGBR' is not defined."},
      {"DescriptionGBR empty", {{"DescriptionGBR", "<DescriptionGBR/>"}}, "", nullptr, 0,
       "Mandatory parameter 'DescriptionGBR' is empty."},
      {"QModelID missing", {{"QModelID", ""}}, "", nullptr, 0, "Mandatory parameter 'QModelID' is not defined."},
      {"QModelID empty", {{"QModelID", "<QModelID></QModelID>"}}, "", nullptr, 0,
       "Mandatory parameter 'QModelID' is empty."},
      {"QModel record absent", {}, "kind=noqmodel", nullptr, 0, "Can't find qmodel ABC in a database."},
      {"AirDeviceDimData missing", {{"AirDeviceDimData", ""}}, "", nullptr, 0,
       "Parameter 'AirDeviceDimData' is not defined."},
      {"DpCurve missing", {{"DpCurve", ""}}, "", nullptr, 0, "Parameter 'DpCurve' is not defined."},
      {"no aDpCurves", {{"AirDeviceDimData", DimensionsXml("20", "1", "20")}}, "", nullptr, 0,
       "Parameter 'aDpCurves' is not defined"},
      {"no Shape", {{"Shape", ""}}, "", nullptr, 0, "Parameter 'Shape' is not defined."},
      {"record save", {}, "", "qbsaverec", 0, "Can'save device database record."},
      // The close commits; its failure is seen when the saved record is not in the file.
      {"commit at close", {}, "", "qbclosedatabase", 0, "Can'save device database record."},
  };
  for (const auto& c : cases) {
    std::string ddq, qpd;
    // Cases 1 and 2 point one of the two downloads at the dead port; 3 and 4 serve the database as
    // the dictionary, or the dictionary as the database.
    if (c.urls == 1) ddq = missingFile;
    if (c.urls == 2) qpd = missingFile;
    if (c.urls == 3) ddq = FileUrl("brondel.qpd");
    if (c.urls == 4) qpd = FileUrl("brondel.ddq");
    TakeExport({DeviceXml(c.changes)}, ddq, qpd);
    if (!c.fault.empty()) Fault(c.fault);
    if (c.qbaseCall != nullptr) {
      // The fault switch is named "qbase." plus the library function, and only that function's
      // first call fails.
      ASSERT_TRUE(faults::Set(std::string("qbase.") + c.qbaseCall));
    }
    EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL")) << c.what;
    // Cleared straight after the import, so a switch left on by a failing expectation cannot reach
    // the next case.
    faults::ClearAll();
    const std::string& text = output->text();
    EXPECT_NE(std::string::npos, text.find(kReport)) << c.what << ": " << text;
    EXPECT_NE(std::string::npos, text.find("VxConn::AddDeviceFromXMLToDatabase " + c.text)) << c.what << ": " << text;
    // The attributes are written all the same; nothing of the device reached the database.
    EXPECT_EQ("dSilencerType", conn->deviceElement.GetAttribute("QPDClassName")) << c.what;
    EXPECT_FALSE(ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC").found) << c.what;
    // Clears this session's configurator fault, so the next case starts without one.
    test_common::ConfiguratorControl(*server_, "clear", "vxsid=" + conn->sessionId);
  }
}

// The fixed failure text names the file; the line before it says what the library found wrong.
TEST_F(ImportTest, TheLibrarysReasonPrecedesItsFailure) {
  // The library's own reason must appear in the output before the fixed report, which is checked
  // by comparing their positions.
  const struct {
    const char* what;
    int urls;               // 3: a database served as the dictionary; 4: a dictionary served as the database
    const char* qbaseCall;  // fails on its first call
    std::string reason;
    std::string text;
  } cases[] = {
      {"dictionary open", 3, nullptr, "\nBrondel Vexor plugin: ddq_opendatabase: " + WorkPath("output.ddq") + " is not",
       "Can't open qbase database dictionary " + WorkPath("output.ddq")},
      {"database open", 4, nullptr, "\nBrondel Vexor plugin: qbopendatabase: " + WorkPath("output.qpd") + " is not",
       "Can't open qbase database " + WorkPath("output.ddq") + " " + WorkPath("output.qpd")},
      {"record save", 0, "qbsaverec", "\nBrondel Vexor plugin: qbsaverec: record T-ABC not saved: failed on request\n",
       "Can'save device database record."},
  };
  for (const auto& c : cases) {
    TakeExport({DeviceXml()}, c.urls == 3 ? FileUrl("brondel.qpd") : "", c.urls == 4 ? FileUrl("brondel.ddq") : "");
    if (c.qbaseCall != nullptr) {
      ASSERT_TRUE(faults::Set(std::string("qbase.") + c.qbaseCall));
    }
    EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL")) << c.what;
    faults::ClearAll();
    const std::string& text = output->text();
    const std::size_t reason = text.find(c.reason);
    const std::size_t report = text.find("VxConn::AddDeviceFromXMLToDatabase " + c.text);
    ASSERT_NE(std::string::npos, reason) << c.what << ": " << text;
    ASSERT_NE(std::string::npos, report) << c.what << ": " << text;
    // Each case's reason is found before its report, so the reason index must be the smaller one.
    EXPECT_LT(reason, report) << c.what << ": " << text;
  }
}

// The library counts an attribute's elements in 16 bits: a longer value is refused whole, never stored cut.
TEST_F(ImportTest, ValuesLongerThanACountHoldsAreRefusedNotCut) {
  std::string manyShapes;
  // 32768 shapes, one more than the 32767 a signed 16-bit count holds.
  for (int i = 0; i < 32768; ++i) manyShapes += "<Shape>1</Shape>";
  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    std::string text;
  } cases[] = {
      // 65,540 would reach the library as a count of 4; 40,000 as a negative count.
      {"a product code of 65,540 characters",
       {{"ProductCodeALL", "<ProductCodeALL>" + std::string(65540, 'P') + "</ProductCodeALL>"}},
       "Attribute 1562 (ProductCodeALL) is 65540 characters long; a database record holds at most 32767."},
      {"a description of 40,000 characters",
       {{"DescriptionFIN", "<DescriptionFIN>" + std::string(40000, 'd') + "</DescriptionFIN>"}},
       "Attribute 9550 (DescriptionFIN) is 40000 characters long; a database record holds at most 32767."},
      {"32,768 shapes", {{"Shape", manyShapes}},
       "Attribute 1110 (Shape) has 32768 elements; a database record holds at most 32767."},
  };
  // As a 16-bit count, 65540 wraps to 65540 − 65536 = 4 and 40000 becomes 40000 − 65536 = −25536.
  // Each case must fail with a message giving the real length, and no record may be stored.
  for (const auto& c : cases) {
    TakeExport({DeviceXml(c.changes)});
    EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL")) << c.what;
    EXPECT_NE(std::string::npos, output->text().find("VxConn::AddDeviceFromXMLToDatabase " + c.text))
        << c.what << ": " << output->text();
    EXPECT_FALSE(ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC").found) << c.what;
  }
  // The longest text a count holds is stored whole.
  const std::string longest(32767, 'P');
  // Exactly 32767 characters, the largest count that fits, must still import and come back whole.
  TakeExport({DeviceXml({{"ProductCodeALL", "<ProductCodeALL>" + longest + "</ProductCodeALL>"}})});
  EXPECT_EQ(0, conn->AddDeviceFromXMLToDatabase("BronSIL")) << output->text();
  EXPECT_EQ(Text(longest), ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC").attributes[1562]);
}

// The second device has no Shape, so the import fails after the first device's record is saved.
// That record stays complete.
TEST_F(ImportTest, WhatWasSavedBeforeAFailureStays) {
  TakeExport({DeviceXml(), DeviceXml({{"ID", "<ID>T-SECOND</ID>"}, {"Shape", ""}})});
  EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL"));
  EXPECT_EQ((std::vector<std::string>{"T-ABC"}), RecordKeys(WorkPath("output.qpd"), "dSilencerType"));
  EXPECT_EQ(DefaultRecord(), ReadRecord(WorkPath("output.qpd"), "dSilencerType", "T-ABC").attributes);
  // The first device was the last saved; the keys are those of the last device visited.
  EXPECT_EQ("T-SECOND", conn->deviceElement.GetAttribute("ProductFamilyKey"));
  // deviceElement is still the first device, yet its family key came from the second, the last one
  // visited.
  EXPECT_EQ("T-ABC", conn->deviceElement.FirstChildElement("ID").GetText());
}

// The last step asks the project for the first free user code: a host that cannot tell it fails the import,
// and the device gets no code the installation could use.
TEST_F(ImportTest, AFailingFirstFreeCodeLookupFailsTheImport) {
  // Gives two project parts, one of which has an empty code, so the lookup of the first free code
  // fails. The device then keeps its family key but gets no UserCode.
  SetProjectUserCodes({"BRON1", ""});  // the host counts two parts but has no code for one
  TakeExport({DeviceXml()});
  EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL"));
  EXPECT_NE(std::string::npos, output->text().find(kReport)) << output->text();
  EXPECT_FALSE(conn->deviceElement.HasAttribute("UserCode"));
  EXPECT_EQ("T-ABC", conn->deviceElement.GetAttribute("ProductFamilyKey"));
}

TEST_F(ImportTest, NothingHappensWithoutADeviceOrForAnotherCommand) {
  // With no export taken in, the import fails quietly: it creates no database file and writes no
  // output.
  EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("BronSIL"));
  EXPECT_FALSE(Exists(WorkPath("output.qpd")));
  EXPECT_EQ("", output->text());
  TakeExport({DeviceXml()});
  // A command name other than "BronSIL" fails at the class id lookup, and the device gets no
  // QPDClassName.
  EXPECT_EQ(-1, conn->AddDeviceFromXMLToDatabase("OTHER"));
  EXPECT_NE(std::string::npos, output->text().find("Can't get device class id.")) << output->text();
  EXPECT_EQ("", conn->deviceElement.GetAttribute("QPDClassName"));
}

}  // namespace
