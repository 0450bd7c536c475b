// The request documents, compared byte for byte with what the host expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlink/requests/part_request_documents.h"

using acad::AcGePoint3d;
using acad::AcGeVector3d;

namespace {

// Placement shared by most tests. The negative and fractional coordinates show that the sign and
// the decimals survive formatting.
const AcGePoint3d kAt{1000.5, -20, 3};
const AcGeVector3d kAlongX{1, 0, 0};
const AcGeVector3d kUp{0, 0, 1};

// Position, Direction and Normal each wrap their vector in a WCS element, with the numbers
// separated by spaces and written with six decimals.
const char* const kAtWcs = "<Position><WCS>1000.500000 -20.000000 3.000000</WCS></Position>";
const char* const kAlongXWcs = "<Direction><WCS>1.000000 0.000000 0.000000</WCS></Direction>";
const char* const kUpWcs = "<Normal><WCS>0.000000 0.000000 1.000000</WCS></Normal>";

// Joins the pieces in order so that each expected document can reuse the fragments above.
std::string S(std::initializer_list<const char*> pieces) {
  std::string out;
  for (const char* piece : pieces) out += piece;
  return out;
}

// The shape text is escaped, so Round<2> arrives as Round&lt;2&gt;. A manifold carries both the
// system ID and the system type ID.
TEST(RequestDocuments, Manifold) {
  EXPECT_EQ(ManifoldRequest(7, 3, kAt, kAlongX, kUp, "Round<2>"),
            S({"<CreatePart><Part><Type><Define>EWAPART_MANIFOLD</Define></Type>",
               "<System><ID>7</ID><Type><ID>3</ID></Type></System>", kAtWcs, kAlongXWcs, kUpWcs,
               "<Geometry><Shape>Round&lt;2&gt;</Shape></Geometry></Part></CreatePart>"}));
}

// Unlike the other parts, this request puts Normal before Direction. The user code and family key
// show that quote, ampersand and apostrophe are escaped, and the last argument becomes the
// ConnectedTo of one connection.
TEST(RequestDocuments, ValveAndDuctDeviceWriteNormalBeforeDirection) {
  EXPECT_EQ(ConnectedDeviceRequest("hZoneValveType", "EWAPART_ZONEVALVE", "ZV-1 \"A&B\"", "fam'1", "key1", kAt,
                                   kAlongX, kUp, "2AF"),
            S({"<CreatePart><QPDClass><Name>hZoneValveType</Name></QPDClass>",
               "<Usercode>ZV-1 &quot;A&amp;B&quot;</Usercode><Productfamilykey>fam&apos;1</Productfamilykey>",
               "<Productkey>key1</Productkey><Part><Type><Define>EWAPART_ZONEVALVE</Define></Type>", kAtWcs,
               kUpWcs, kAlongXWcs, "<Connection><ConnectedTo>2AF</ConnectedTo></Connection></Part></CreatePart>"}));
}

// Width, height and connection size are written as integers, while heating power keeps six
// decimals. The Valve block appears because the draw flag is true and all three valve strings are
// given. P_Heating closes the Part, and the remaining elements sit directly in CreatePart.
TEST(RequestDocuments, RadiatorWithValve) {
  EXPECT_EQ(RadiatorRequest("hRadiatorType", "R1", "fam", "key", 4, kAt, kAlongX, kUp, 1200, 600, 1500.25, 15,
                            1, 2, true, true, "V1", "vfam", "vkey"),
            S({"<CreatePart><QPDClass><Name>hRadiatorType</Name></QPDClass><Usercode>R1</Usercode>",
               "<Productfamilykey>fam</Productfamilykey><Productkey>key</Productkey>",
               "<Part><Type><Define>EWAPART_RADIATOR</Define></Type><System><ID>4</ID></System>", kAtWcs,
               kAlongXWcs, kUpWcs, "<Width>1200</Width><Height>600</Height>",
               "<P_Heating><W>1500.250000</W></P_Heating></Part>",
               "<ConnectionSize>15</ConnectionSize><Filled>1</Filled><Inlet><ID>1</ID></Inlet>",
               "<Outlet><ID>2</ID></Outlet><DrawValve>1</DrawValve><Valve><Usercode>V1</Usercode>",
               "<Productfamilykey>vfam</Productfamilykey><Productkey>vkey</Productkey></Valve></CreatePart>"}));
}

// Each case leaves one or more valve strings null or empty while the draw-valve flag is true.
TEST(RequestDocuments, RadiatorWithoutAllValveKeysSendsNoValve) {
  struct Case {
    const char* userCode;
    const char* familyKey;
    const char* productKey;
  };
  for (const Case& c : {Case{nullptr, "vfam", "vkey"}, Case{"V1", "", "vkey"}, Case{"V1", "vfam", nullptr},
                        Case{"", "", ""}}) {
    const std::string doc =
        RadiatorRequest("c", "u", "f", "k", 1, kAt, kAlongX, kUp, 1, 1, 10, 1, 0, 0, false, true, c.userCode,
                        c.familyKey, c.productKey);
    // Any one missing string is enough to drop both DrawValve and Valve.
    EXPECT_EQ(doc.find("DrawValve"), std::string::npos) << doc;
    EXPECT_EQ(doc.find("<Valve>"), std::string::npos) << doc;
    // A false filled flag is written as 0, inlet and outlet IDs are written as given, and the
    // document ends right after Outlet.
    EXPECT_NE(doc.find("<Filled>0</Filled><Inlet><ID>0</ID></Inlet><Outlet><ID>0</ID></Outlet></CreatePart>"),
              std::string::npos)
        << doc;
  }
}

// Power outside its range is held at the bounds: zero and -5 go up to 0.000010, and 2e6 comes down
// to 999999.
TEST(RequestDocuments, RadiatorHeatingPowerIsHeldWithinItsRange) {
  struct Case {
    double power;
    const char* written;
  };
  for (const Case& c : {Case{0.0, "<W>0.000010</W>"}, Case{2e6, "<W>999999.000000</W>"}, Case{-5, "<W>0.000010</W>"}}) {
    const std::string doc =
        RadiatorRequest("c", "u", "f", "k", 1, kAt, kAlongX, kUp, 1, 1, c.power, 1, 0, 0, false, false, "", "", "");
    EXPECT_NE(doc.find(c.written), std::string::npos) << c.power << ": " << doc;
  }
}

// Air flow keeps six decimals, while grille angle and collar length are written as integers.
TEST(RequestDocuments, AirTerminalDevice) {
  EXPECT_EQ(AirTerminalDeviceRequest("dSupplyType", "S1", "fam", "key", "EWAPART_SUPPLY", 2, kAt, kAlongX, kUp,
                                     125.5, 45, 100),
            S({"<CreatePart><QPDClass><Name>dSupplyType</Name></QPDClass><Usercode>S1</Usercode>",
               "<Productfamilykey>fam</Productfamilykey><Productkey>key</Productkey>",
               "<Part><Type><Define>EWAPART_SUPPLY</Define></Type><System><ID>2</ID></System>", kAtWcs,
               kAlongXWcs, kUpWcs, "<qv_set><ls>125.500000</ls></qv_set><GrilleAngle>45</GrilleAngle>",
               "<CollarLength>100</CollarLength></Part></CreatePart>"}));
}

// A zero angle and a negative collar length leave both elements out, but a zero air flow is still
// written.
TEST(RequestDocuments, AirTerminalDeviceLeavesOutAngleAndCollarUnlessPositive) {
  const std::string doc =
      AirTerminalDeviceRequest("dSupplyType", "S1", "fam", "key", "EWAPART_SUPPLY", 2, kAt, kAlongX, kUp, 0, 0, -1);
  EXPECT_NE(doc.find("<qv_set><ls>0.000000</ls></qv_set></Part></CreatePart>"), std::string::npos) << doc;
}

// Two connections show both shapes. Size 315 with zero height is round and written as Diameter;
// 400.7 by 200.2 is rectangular, with both sizes cut to whole numbers.
TEST(RequestDocuments, ConnectionStubWithEveryElement) {
  // Eight values per sound array, written in one dB element separated by spaces.
  const double generation[8] = {50, 51, 52, 53, 54, 55, 56, 57.5};
  const double attenuation[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<StubConnection> connections(2);
  connections[0] = {kAt, kAlongX, kUp, 315.0, 0.0, 9.0};
  connections[1] = {AcGePoint3d{0, 0, 0}, AcGeVector3d{-1, 0, 0}, kUp, 400.7, 200.2, 0.0};
  // With zero air flow, Component gets no Qv_Set, and zero heating power gives no P_Heating.
  // Pressure drop and curve are written, and generation comes before attenuation, each in its own
  // Sound element.
  EXPECT_EQ(ConnectionStubRequest("Component", "1F0", 5, 6, "Damper&Co", 0, 40, 250, 80, 0, generation,
                                  attenuation, connections),
            S({"<CreateConnectionStub><Function><Name>Component</Name></Function><ParentPart>1F0</ParentPart>",
               "<System><ID>5</ID><Type><ID>6</ID></Type></System><CustomPartType>Damper&amp;Co</CustomPartType>",
               "<dp_Set><Pa>40.000000</Pa></dp_Set>",
               "<DpCurve><Qv><ls>250.000000</ls></Qv><dp><Pa>80.000000</Pa></dp></DpCurve>",
               "<Sound><Generation><dB>50.000000 51.000000 52.000000 53.000000 54.000000 55.000000 56.000000 "
               "57.500000</dB></Generation></Sound>",
               "<Sound><Attenuation><dB>1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 "
               "8.000000</dB></Attenuation></Sound>",
               "<Connections><Connection>", kAtWcs, kAlongXWcs, kUpWcs,
               "<Shape><ID>0</ID></Shape><Diameter>315</Diameter></Connection><Connection>",
               "<Position><WCS>0.000000 0.000000 0.000000</WCS></Position>",
               "<Direction><WCS>-1.000000 0.000000 0.000000</WCS></Direction>", kUpWcs,
               "<Shape><ID>1</ID></Shape><Width>400</Width><Height>200</Height></Connection></Connections>",
               "</CreateConnectionStub>"}));
}

// The per-function rules, each shown by the one element it decides.
TEST(RequestDocuments, ConnectionStubFunctionRules) {
  // Each case sets the five numbers for one function and names one fragment to find or to miss. In
  // the later rows, Pump clamps both curve values to 99999 and drops a 200 by 1 curve,
  // TerminalDevice writes no curve, Radiator clamps heating power to 999999 and omits zero, and
  // HeatingDevice writes none.
  struct Case {
    const char* function;
    double airFlow, pressureDrop, curveAirFlow, curvePressureDrop, heatingPower;
    const char* expected;  // a piece that must be in the document, or null
    const char* absent;    // a piece that must not be, or null
  };
  // The rows read in pairs. Radiator clamps an air flow of 200000 to 99999, where WaterDevice
  // keeps it. TerminalDevice writes zero air flow as 0.000010, where WaterDevice omits it.
  // TerminalDevice clamps pressure drop to 99999, where Fan keeps 150000. Drops of 0.5 and 1 write
  // no dp_Set. Silencer writes neither set value, and lowercase "fan" does not get Fan's dp_Set.
  const Case cases[] = {
      {"WaterDevice", 200000, 0, 0, 0, 0, "<Qv_Set><ls>200000.000000</ls></Qv_Set>", nullptr},
      {"Radiator", 200000, 0, 0, 0, 0, "<Qv_Set><ls>99999.000000</ls></Qv_Set>", nullptr},
      {"WaterDevice", 0, 0, 0, 0, 0, nullptr, "Qv_Set"},
      {"TerminalDevice", 0, 0, 0, 0, 0, "<Qv_Set><ls>0.000010</ls></Qv_Set>", nullptr},
      {"Fan", 300, 0, 0, 0, 0, nullptr, "Qv_Set"},
      {"TerminalDevice", 10, 0.5, 0, 0, 0, nullptr, "dp_Set"},
      {"TerminalDevice", 10, 150000, 0, 0, 0, "<dp_Set><Pa>99999.000000</Pa></dp_Set>", nullptr},
      {"Fan", 0, 150000, 0, 0, 0, "<dp_Set><Pa>150000.000000</Pa></dp_Set>", nullptr},
      {"Fan", 0, 1, 0, 0, 0, nullptr, "dp_Set"},
      {"Silencer", 10, 50, 100, 50, 500, nullptr, "<Qv_Set>"},
      {"Silencer", 10, 50, 100, 50, 500, nullptr, "dp_Set"},
      {"fan", 0, 50, 0, 0, 0, nullptr, "dp_Set"},
      {"Pump", 0, 0, 200000, 150000, 0, "<DpCurve><Qv><ls>99999.000000</ls></Qv><dp><Pa>99999.000000</Pa></dp>",
       nullptr},
      {"Pump", 0, 0, 200, 1, 0, nullptr, "DpCurve"},
      {"TerminalDevice", 0, 0, 200, 50, 0, nullptr, "DpCurve"},
      {"Radiator", 10, 0, 0, 0, 2e6, "<P_Heating><W>999999.000000</W></P_Heating>", nullptr},
      {"Radiator", 10, 0, 0, 0, 0, nullptr, "P_Heating"},
      {"HeatingDevice", 10, 0, 0, 0, 500, nullptr, "P_Heating"},
  };
  for (const Case& c : cases) {
    // Null sound arrays and no connections leave only the elements these rules decide, so a hit or
    // a miss cannot come from elsewhere.
    const std::string doc = ConnectionStubRequest(c.function, "", 1, 1, "", c.airFlow, c.pressureDrop,
                                                  c.curveAirFlow, c.curvePressureDrop, c.heatingPower, nullptr,
                                                  nullptr, {});
    // Either piece may be null, so a case can check only presence or only absence.
    if (c.expected) {
      EXPECT_NE(doc.find(c.expected), std::string::npos) << c.function << ": " << doc;
    }
    if (c.absent) {
      EXPECT_EQ(doc.find(c.absent), std::string::npos) << c.function << ": " << doc;
    }
  }
}

// Fan gets generation only, Nbranch also gets attenuation, and Pump gets no sound at all, even
// with audible arrays.
TEST(RequestDocuments, ConnectionStubSoundOnlyForItsFunctionsAndWhenAudible) {
  const double loud[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  // Two bands are nonzero here, yet the test below expects no Sound element, so nonzero bands
  // alone do not make one.
  const double silent[8] = {0, 0, 0, 0, 5, -5, 0, 0};
  auto doc = [](const char* function, const double* generation, const double* attenuation) {
    // A null parent and a null custom type are accepted here, not only empty strings.
    return ConnectionStubRequest(function, nullptr, 1, 1, nullptr, 0, 0, 0, 0, 0, generation, attenuation, {});
  };
  EXPECT_NE(doc("Fan", loud, loud).find("<Generation>"), std::string::npos);
  EXPECT_EQ(doc("Fan", loud, loud).find("<Attenuation>"), std::string::npos);
  EXPECT_NE(doc("Nbranch", loud, loud).find("<Attenuation>"), std::string::npos);
  EXPECT_EQ(doc("Component", silent, silent).find("<Sound>"), std::string::npos);
  // Null arrays are accepted and give no sound.
  EXPECT_EQ(doc("Component", nullptr, nullptr).find("<Sound>"), std::string::npos);
  EXPECT_EQ(doc("Pump", loud, loud).find("<Sound>"), std::string::npos);
}

// A height at or below 1e-7 keeps the connection round, while 1e-6 already makes it rectangular.
// Sizes are cut, not rounded: 159.9 gives 159, 500.9 gives 500 and 300.99 gives 300.
TEST(RequestDocuments, StubConnectionShapes) {
  struct Case {
    double size, height;
    const char* expected;
  };
  for (const Case& c : {Case{159.9, 0, "<Shape><ID>0</ID></Shape><Diameter>159</Diameter>"},
                        Case{159.9, 1e-7, "<Shape><ID>0</ID></Shape><Diameter>159</Diameter>"},
                        Case{500.9, 1e-6, "<Shape><ID>1</ID></Shape><Width>500</Width><Height>0</Height>"},
                        Case{600, 300.99, "<Shape><ID>1</ID></Shape><Width>600</Width><Height>300</Height>"}}) {
    const std::vector<StubConnection> one{{kAt, kAlongX, kUp, c.size, c.height, 0}};
    const std::string doc =
        ConnectionStubRequest("Fan", nullptr, 1, 1, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, one);
    EXPECT_NE(doc.find(c.expected), std::string::npos) << doc;
  }
}

// An end is a ConnectedTo, a Position, or both in that order, and the part ID is escaped.
TEST(RequestDocuments, PipeEnds) {
  EXPECT_EQ(PipeEndText("1A", nullptr), "<ConnectedTo>1A</ConnectedTo>");
  EXPECT_EQ(PipeEndText(nullptr, &kAt), kAtWcs);
  EXPECT_EQ(PipeEndText("a<b", &kAt), std::string("<ConnectedTo>a&lt;b</ConnectedTo>") + kAtWcs);
}

// The ready end texts go in as markup, each in its own Connection, while the series ID is escaped.
// The diameter keeps six decimals, unlike a stub connection, and Locked with Size 1 follows the
// true lock flag.
TEST(RequestDocuments, PipeInsertsItsEndsAsMarkup) {
  const std::string end1 = PipeEndText("1A", nullptr);
  const std::string end2 = PipeEndText(nullptr, &kAt);
  EXPECT_EQ(PipeRequest(end1.c_str(), end2.c_str(), 3, 1, kUp, "S&1", 159.9, 1.5, true, 20091200),
            S({"<CreatePart><Part><Type><Define>EWAPART_DUCT</Define></Type>",
               "<Connection><ConnectedTo>1A</ConnectedTo></Connection><Connection>", kAtWcs, "</Connection>",
               "<System><ID>3</ID><Type><ID>1</ID></Type></System>", kUpWcs,
               "<Serie><ID>S&amp;1</ID></Serie><Shape><ID>0</ID></Shape><Diameter>159.900000</Diameter>",
               "<Bend><LDCoefficient>1.500000</LDCoefficient></Bend><Locked><Size>1</Size></Locked>",
               "</Part></CreatePart>"}));
}

// A zero bend leaves the element out. Version 20090300 still gets LDCoefficient, while 20090299
// gets RDCoefficient.
TEST(RequestDocuments, PipeBendCoefficientByHostVersion) {
  struct Case {
    double bend;
    int version;
    const char* expected;  // null: no bend element at all
  };
  for (const Case& c : {Case{0, 20091200, nullptr},
                        Case{1.5, 20091200, "<Bend><LDCoefficient>1.500000</LDCoefficient></Bend>"},
                        Case{1.5, 20090300, "<Bend><LDCoefficient>1.500000</LDCoefficient></Bend>"},
                        Case{1.5, 20090299, "<Bend><RDCoefficient>1.500000</RDCoefficient></Bend>"}}) {
    const std::string doc = PipeRequest("", "", 1, 1, kUp, "1", 100, c.bend, false, c.version);
    if (c.expected) {
      EXPECT_NE(doc.find(c.expected), std::string::npos) << doc;
    } else {
      EXPECT_EQ(doc.find("<Bend>"), std::string::npos) << doc;
    }
    // The false lock flag leaves Locked out in every case.
    EXPECT_EQ(doc.find("<Locked>"), std::string::npos) << doc;
  }
}

// The four linetypes share the escaped layer name, and only the first three carry a colour.
TEST(RequestDocuments, LinetypeDefinitions) {
  EXPECT_EQ(LinetypeDefinitionText("HVAC & Co"),
            "<Linetypedef>"
            "<Linetype id=\"1\"><Layer><Name>HVAC &amp; Co</Name></Layer><Color>red</Color></Linetype>"
            "<Linetype id=\"2\"><Layer><Name>HVAC &amp; Co</Name></Layer><Color>green</Color></Linetype>"
            "<Linetype id=\"3\"><Layer><Name>HVAC &amp; Co</Name></Layer><Color>blue</Color></Linetype>"
            "<Linetype id=\"4\"><Layer><Name>HVAC &amp; Co</Name></Layer></Linetype>"
            "</Linetypedef>");
}

// The IFC class string becomes both Productcode and ifcClassType, the type becomes CustomPartType,
// and the layer goes under Geometry.
TEST(RequestDocuments, CustomObject) {
  EXPECT_EQ(CustomObjectRequest(9, kAt, kAlongX, kUp, "Damper", "IfcDamper", "M-HVAC"),
            S({"<CreatePart><Part><Type><Define>EWAPART_CUSTOM</Define></Type><System><ID>9</ID></System>", kAtWcs,
               kAlongXWcs, kUpWcs,
               "<Productcode>IfcDamper</Productcode><CustomPartType>Damper</CustomPartType>",
               "<ifcClassType>IfcDamper</ifcClassType><Geometry><Layer><Name>M-HVAC</Name></Layer></Geometry>",
               "</Part></CreatePart>"}));
}

// Null and empty both count as missing: both names fall back to Special, and Productcode is left
// out.
TEST(RequestDocuments, CustomObjectWithoutTypeOrCodeIsSpecial) {
  for (const char* missing : {static_cast<const char*>(nullptr), ""}) {
    const std::string doc = CustomObjectRequest(9, kAt, kAlongX, kUp, missing, missing, "0");
    EXPECT_NE(doc.find("<CustomPartType>Special</CustomPartType><ifcClassType>Special</ifcClassType>"),
              std::string::npos)
        << doc;
    EXPECT_EQ(doc.find("Productcode"), std::string::npos) << doc;
  }
}

}  // namespace
