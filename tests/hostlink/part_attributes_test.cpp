#include <cstdint>

#include "hostlink_fixture.h"
#include "platform/acad/geometry.h"
#include "vexor/attribute_path.h"
#include "xml/element.h"

namespace {

using namespace hostlink_test;

// Binds with Bind rather than BindAsSession, so the session's log flags are not set and the calls
// made while binding stay in vexor::Calls().
class PartAttributes : public HostLinkTest {
 protected:
  void SetUp() override {
    HostLinkTest::SetUp();
    Bind();
  }
  // Puts a text into the model directly, as the host would hold it.
  void Hold(const std::string& partId, const std::string& relativePath, const std::string& text) {
    // The path is relative to the part's node, so "Probe" held here is what "/Part/Probe" reads.
    // partId must name a part in the current model, because the result of FindPart is dereferenced
    // directly.
    vexor::CurrentModel().FindPart(partId)->node.SetTextAt(relativePath, text);
  }
};

TEST_F(PartAttributes, IntReadsUseStreamExtraction) {
  // Each row gives the held text, the expected result code and the value left in the out int. The
  // result is 0 even where extraction fails, so only the value tells these cases apart. For
  // example, "12abc" stops at the first letter and gives 12, and "abc" gives 0.
  struct Case {
    const char* text;
    int result;
    int value;
  } cases[] = {
      {"6", 0, 6}, {"  42", 0, 42}, {"12abc", 0, 12}, {"-3", 0, -3}, {"abc", 0, 0},
      {"", 0, 99},  // nothing to extract from: the value stays as it was
  };
  for (const Case& c : cases) {
    Hold("1A3", "Probe", c.text);
    // Seeded with 99 so that a read which extracts nothing shows up as an unchanged value rather
    // than as 0.
    int value = 99;
    EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Probe", value, false), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST_F(PartAttributes, ReadFailuresRaiseTheirTextsOnlyWhenAsked) {
  int value = 7;
  try {
    // The type define of 1A3 is the text EWAPART_DUCT. Converting it to an int with raising on
    // throws a std::string that quotes the text.
    link.GetPartAtt("1A3", "/Part/Type/Define", value, true);
    ADD_FAILURE() << "letters converted to an int";
  } catch (const std::string& text) {
    EXPECT_EQ(text, "Could not convert \"EWAPART_DUCT\" to target type");
  }
  try {
    // 1A3 has no Colour, so the server refuses the read. With raising on, the method name is
    // thrown as a const char*.
    link.GetPartAtt("1A3", "/Part/Colour", value, true);
    ADD_FAILURE();
  } catch (const char* text) {
    EXPECT_STREQ(text, "VXComUtils::GetPartAtt");
  }
  value = 7;
  // Without raising, the server's nonzero result, 3, is returned and the out value keeps its 7.
  EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Colour", value, false), 3) << "the server's result";
  EXPECT_EQ(value, 7);
  std::string text = "kept";
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+"));
  // When the COM call itself fails, the result is -2 and the string out value is left as it was.
  EXPECT_EQ(link.GetPartAtt("1A3", "/Part/Type/Define", text, false), -2);
  EXPECT_EQ(text, "kept");
}

TEST_F(PartAttributes, ValueFormsFallBackWhenNotRaising) {
  EXPECT_EQ(link.GetPartAtt<std::string>("1A3", "/Part/Type/Define", false), "EWAPART_DUCT");
  // A lower-case path resolves the same as its capitalised form, here to the stored flow of 180.5.
  EXPECT_EQ(link.GetPartAtt<double>("1A3", "/part/qv_sizingflow/ls", true), 180.5);
  // Text that will not convert gives the default-constructed double, 0.0, when not raising.
  EXPECT_EQ(link.GetPartAtt<double>("1A3", "/part/type/define", false), 0.0);
  EXPECT_THROW(link.GetPartAtt<double>("1A3", "/part/type/define", true), std::string);

  const acad::AcGePoint3d position = link.GetPartAtt<acad::AcGePoint3d>("1A3", "/Part/Position/WCS", true);
  EXPECT_EQ(position, acad::AcGePoint3d(1000, 2000, 2700));
  // Only two numbers are held, so the third component has nothing to read.
  Hold("1A3", "Direction/WCS", "0.5 -1");
  const acad::AcGeVector3d direction = link.GetPartAtt<acad::AcGeVector3d>("1A3", "/Part/Direction/WCS", true);
  EXPECT_EQ(direction.x, 0.5);
  EXPECT_EQ(direction.y, -1);
  EXPECT_EQ(direction.z, 0) << "a missing number stays 0, without failure";
  EXPECT_EQ(link.GetPartAtt<acad::AcGePoint3d>("1A3", "/Part/Colour", false), acad::AcGePoint3d(0, 0, 0));
  EXPECT_THROW(link.GetPartAtt<acad::AcGePoint3d>("1A3", "/Part/Colour", true), const char*);

  // Text: the server's text even with a nonzero result; "" when the COM call failed.
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+=4:busy|half"));
  // The text after "|" in the switch is what the server answers alongside its nonzero result 4,
  // and the text form returns it unchanged.
  EXPECT_EQ(link.GetPartAtt<std::string>("1A3", "/Part/Type/Define", false), "half");
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+"));
  EXPECT_EQ(link.GetPartAtt<std::string>("1A3", "/Part/Type/Define", false), "");
}

TEST_F(PartAttributes, OrDefaultGivesTheDefaultForEveryFailure) {
  // 1A3 has two connections, so the Count expression yields 2. For the unknown part FFF on the
  // next line, the same read falls back to -1.
  EXPECT_EQ(link.GetPartAttOrDefault("1A3", "Count(/Part/Connection)", -1), 2);
  EXPECT_EQ(link.GetPartAttOrDefault("FFF", "Count(/Part/Connection)", -1), -1);
  EXPECT_EQ(link.GetPartAttOrDefault("1A3", "/Part/Type/Define", -1), -1) << "no number";
  // An empty part id addresses project-level paths. Two silencer products are listed, and the
  // count is read as an unsigned 64-bit value.
  EXPECT_EQ(link.GetPartAttOrDefault<std::uint64_t>("", "Count(/Project/QPDClass[dSilencerType]/Part)", 0), 2u);
  EXPECT_EQ(link.GetPartAttOrDefault("1A5", "/part/package/mainpart", ""), "1A4");
  // 1A3 belongs to no package, so even a string read, which cannot fail to convert, gives the
  // default.
  EXPECT_EQ(link.GetPartAttOrDefault("1A3", "/part/package/mainpart", "none"), "none");
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+"));
  cadhost::PrintCapture printed;
  // The COM call fails here, yet the capture below shows that the default form printed nothing.
  EXPECT_EQ(link.GetPartAttOrDefault<std::string>("1A3", "/Part/Type/Define", "x"), "x");
  EXPECT_EQ(printed.text(), "") << "nothing reported";
}

TEST_F(PartAttributes, WritesSendTheValueAsText) {
  // An empty part id writes into the dwg node. The int 1 travels as the text "1" in argument 2 of
  // the setPartAtt call, which is the last call made.
  EXPECT_EQ(link.SetPartAtt("", "/dwg/flag/noPrjFileAccessCheck", 1, true), 0);
  EXPECT_EQ(vexor::Calls().back().arguments[2], "1") << "the one-character text";
  EXPECT_EQ(vexor::CurrentModel().dwg.TextAt("flag/noPrjFileAccessCheck"), "1");
  // A multi-id list is stored as one text and reads back unchanged.
  EXPECT_EQ(link.SetPartAtt<std::string>("1A4", "/Part/Package/PartList", "1A4 1A5 1A3", true), 0);
  EXPECT_EQ(link.GetPartAtt<std::string>("1A4", "/Part/Package/PartList", true), "1A4 1A5 1A3");

  EXPECT_EQ(link.SetPartAtt("1A3", "/Part/ID", 5, false), vexor::kPathReadOnly);
  try {
    link.SetPartAtt("1A3", "/Part/ID", 5, true);
    ADD_FAILURE();
  } catch (const char* text) {
    EXPECT_STREQ(text, "VXComUtils::SetPartAtt");
  }
}

TEST_F(PartAttributes, GetAttributesMakesOneElementPerListEntry) {
  // Type/ID is set on entries 0 and 1 separately, so that each element built below can be checked
  // against its own value.
  link.SetPartAtt<std::string>("", "/Project/QPDClass[dSilencerType]/Part[0]/Type/ID", "41", true);
  link.SetPartAtt<std::string>("", "/Project/QPDClass[dSilencerType]/Part[1]/Type/ID", "42", true);
  xml::Element parent("SilencerDevices");
  // One "Part" child is appended per list entry, with one attribute per requested name.
  EXPECT_EQ(link.GetAttributes("", "/Project/QPDClass[dSilencerType]/Part", {"ProductKey", "ProductCode", "UserCode",
                                                                             "Type/ID"},
                               &parent),
            0);
  const std::vector<xml::Element> parts = parent.ChildElements();
  ASSERT_EQ(parts.size(), 2u);
  // Rows follow entry order: ProductKey, ProductCode, UserCode, then the Type/ID values written
  // above.
  const char* expected[2][4] = {{"SIL-250-900", "BSA 250/900", "BRON1", "41"},
                                {"SIL-315-1200", "BSA 315/1200", "BRON2", "42"}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(parts[i].Value(), "Part");
    EXPECT_EQ(parts[i].GetAttribute("ProductKey"), expected[i][0]);
    EXPECT_EQ(parts[i].GetAttribute("ProductCode"), expected[i][1]);
    EXPECT_EQ(parts[i].GetAttribute("UserCode"), expected[i][2]);
    EXPECT_EQ(parts[i].GetAttribute("Type_ID"), expected[i][3]) << "\"/\" in a name becomes \"_\"";
  }
}

TEST_F(PartAttributes, GetAttributesFailures) {
  cadhost::PrintCapture printed;
  xml::Element parent("List");
  // dSupplyType lists no products. The count is 0, the result is 0 and nothing is appended.
  EXPECT_EQ(link.GetAttributes("", "/Project/QPDClass[dSupplyType]/Part", {"UserCode"}, &parent), 0);
  EXPECT_TRUE(parent.ChildElements().empty()) << "a count of 0 appends nothing";
  // Counting the connections of the unknown part FFF fails. The result is -1 and, as checked next,
  // nothing is printed.
  EXPECT_EQ(link.GetAttributes("FFF", "/Part/Connection", {"ConnectedTo"}, &parent), -1);
  EXPECT_EQ(printed.text(), "") << "a failed count is not reported";

  // A parent path with no "/" is refused with -1. The printed report joins the general failure
  // text, the method name and the reason.
  EXPECT_EQ(link.GetAttributes("", "Part", {"UserCode"}, &parent), -1);
  EXPECT_NE(printed.text().find("Failed to get attributes."), std::string::npos) << printed.text();
  EXPECT_NE(printed.text().find("VXComUtils::GetAttributes"), std::string::npos);
  EXPECT_NE(printed.text().find("Can't find '/' in a parent path Part"), std::string::npos);

  // A failure in the second entry keeps the first one.
  printed.clear();
  // Colour is set only on entry 0, so reading entry 1 fails. parent was still empty after the
  // earlier calls, so the single child left is entry 0's, and GetPartAtt's failure is printed.
  link.SetPartAtt<std::string>("", "/Project/QPDClass[dSilencerType]/Part[0]/Colour", "red", true);
  EXPECT_EQ(link.GetAttributes("", "/Project/QPDClass[dSilencerType]/Part", {"Colour"}, &parent), -1);
  EXPECT_EQ(parent.ChildElements().size(), 1u);
  EXPECT_NE(printed.text().find("VXComUtils::GetPartAtt"), std::string::npos) << printed.text();
}

}  // namespace
