/*
 * Exercises vexor::ReadAttribute and vexor::WriteAttribute on the office fixture model. Reads
 * match element names and part ids without regard to case, take zero-based indexes, Count() of a
 * path, and class selectors by name or position; the selector name itself is matched exactly. A
 * failing read returns a nonzero code, fills the error text and leaves the output value unchanged.
 * Writes create missing elements and append at an index one past the end. A refused write returns
 * its code and leaves the serialized model identical to what it was before.
 */
#include <gtest/gtest.h>

#include <string>

#include "vexor/attribute_path.h"

namespace {

// BRONDEL_FIXTURES_DIR comes from the build; the fixture holds parts 1A3, 1A4, 1A5 and 2B0.
const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

TEST(AttributePath, Reads) {
  const vexor::Model model = vexor::LoadModelFile(kOffice);
  struct Case {
    const char* partId;
    const char* path;
    // 0 means success; otherwise one of the vexor::kPath codes.
    int result;
    const char* value;
  } cases[] = {
      {"1A3", "/Part/Type/ID", 0, "68"},
      {"1A3", "/part/type/define", 0, "EWAPART_DUCT"},
      {"1a3", "/PART/DIAMETER", 0, "250"},  // ids and names without regard to case
      {"1A3", "/part/system/type/id", 0, "1"},
      {"2B0", "/part/shape/id", 0, "1"},
      {"1A3", "/part/qv_sizingflow/ls", 0, "180.5"},
      {"1A3", "/Part/Position/WCS", 0, "1000 2000 2700"},
      {"1A3", "/Part/Connection[0]/ConnectedTo", 0, "1A4"},
      {"1A3", "/Part/Connection[1]/ConnectedTo", 0, "0"},
      {"1A3", "Count(/Part/Connection)", 0, "2"},
      {"1A3", "count(/Part/Package/PartList)", 0, "0"},  // parent missing: nothing to count
      {"1A4", "/Part/Package/PartList", 0, "1A4 1A5"},
      {"1A5", "/part/package/mainpart", 0, "1A4"},
      {"1A3", "/Part/ID", 0, "1A3"},
      {"", "/dwg/epjfilename", 0, "C:\\Projects\\Office\\office.epj"},
      {"1A3", "/dwg/flag/noPrjFileAccessCheck", 0, "0"},  // the part id does not matter at drawing level
      {"", "Count(/Project/QPDClass[dSilencerType]/Part)", 0, "2"},
      {"", "Count(/Project/QPDClass[dSupplyType]/Part)", 0, "0"},
      {"", "Count(/Project/QPDClass[dExhaustType]/Part)", 0, "0"},
      {"", "/Project/QPDClass[dSilencerType]/Part[1]/Usercode", 0, "BRON2"},
      {"", "/Project/QPDClass[dSilencerType]/Part[0]/UserCode", 0, "BRON1"},
      {"", "/Project/QPDClass[dSilencerType]/Part[0]/productcode", 0, "BSA 250/900"},
      {"", "/Project/QPDClass[1]/Name", 0, "dSupplyType"},
      // Failures.
      {"1A3", "/Part/Connection[2]/ConnectedTo", vexor::kPathNoSuchElement, nullptr},
      {"1A3", "/Part/Colour", vexor::kPathNoSuchElement, nullptr},
      {"", "/Project/QPDClass[dsilencertype]/Part[0]/Usercode", vexor::kPathNoSuchElement, nullptr},
      {"", "/Part/Type/ID", vexor::kPathNoSuchPart, nullptr},
      {"FFF", "/Part/Type/ID", vexor::kPathNoSuchPart, nullptr},
      {"FFF", "Count(/Part/Connection)", vexor::kPathNoSuchPart, nullptr},
      {"1A3", "Part/Type/ID", vexor::kPathMalformed, nullptr},
      {"1A3", "/Part//ID", vexor::kPathMalformed, nullptr},
      {"1A3", "/Part/Connection[1/ConnectedTo", vexor::kPathMalformed, nullptr},
      {"1A3", "/Part/Connection[1a]/ConnectedTo", vexor::kPathMalformed, nullptr},
      {"1A3", "Count(/Part/Connection", vexor::kPathMalformed, nullptr},
      {"1A3", "/Drawing/Name", vexor::kPathMalformed, nullptr},
      {"1A3", "", vexor::kPathMalformed, nullptr},
  };
  for (const Case& c : cases) {
    // "untouched" is preset so a failing read that still wrote the output would be caught.
    std::string value = "untouched", error;
    EXPECT_EQ(vexor::ReadAttribute(model, c.partId, c.path, &value, &error), c.result) << c.partId << " " << c.path;
    // A null expected value marks a failure case, which must keep the value and explain itself in
    // the error text.
    if (c.value)
      EXPECT_EQ(value, c.value) << c.path;
    else {
      EXPECT_EQ(value, "untouched") << c.path;
      EXPECT_FALSE(error.empty()) << c.path;
    }
  }
}

TEST(AttributePath, WritesCreateMissingElementsAndRefuseWithoutChange) {
  vexor::Model model = vexor::LoadModelFile(kOffice);
  std::string error, value;
  // Return value 0 is success for writes as for reads.
  EXPECT_EQ(vexor::WriteAttribute(model, "", "/dwg/flag/noPrjFileAccessCheck", "1", &error), 0);
  EXPECT_EQ(vexor::WriteAttribute(model, "", "/dwg/new/deep/value", "x", &error), 0);
  EXPECT_EQ(vexor::WriteAttribute(model, "1A3", "/Part/Geometry/Linetypedef[0]", "<Linetypedef/>", &error), 0);
  // Connection has two elements, so index 2 adds a third; index 5 further down is refused because
  // it skips past the end.
  EXPECT_EQ(vexor::WriteAttribute(model, "1A3", "/Part/Connection[2]/ConnectedTo", "2B0", &error), 0)
      << "one past the end appends";
  // dExhaustType exists but has no parts (Count gives 0), so Part[0] is one past the end and is
  // created.
  EXPECT_EQ(vexor::WriteAttribute(model, "", "/Project/QPDClass[dExhaustType]/Part[0]/Usercode", "EX1", &error), 0);

  struct Check {
    const char* partId;
    const char* path;
    const char* value;
  } checks[] = {
      {"", "/dwg/flag/noPrjFileAccessCheck", "1"},
      {"", "/dwg/new/deep/value", "x"},
      {"1A3", "/part/geometry/linetypedef", "<Linetypedef/>"},
      {"1A3", "Count(/Part/Connection)", "3"},
      {"1A3", "/Part/Connection[2]/ConnectedTo", "2B0"},
      {"", "/Project/QPDClass[dExhaustType]/Part[0]/Usercode", "EX1"},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(vexor::ReadAttribute(model, c.partId, c.path, &value, &error), 0) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }

  // Snapshot of the serialized model, compared after the refused writes below.
  const std::string before = vexor::WriteModel(model);
  struct Refused {
    const char* partId;
    const char* path;
    const char* value;
    int result;
  } refused[] = {
      {"1A3", "/Part/Connection[5]/ConnectedTo", "2B0", vexor::kPathNoSuchElement},
      {"1A3", "/Part/Extra/List[1]/Item", "1", vexor::kPathNoSuchElement},
      {"1A3", "/Part/Connection[0]/ConnectedTo", "FFF", vexor::kPathBadReference},
      {"1A4", "/Part/Package/PartList", "1A4 FFF", vexor::kPathBadReference},
      {"1A3", "/Part/ID", "1A9", vexor::kPathReadOnly},
      {"1A3", "Count(/Part/Connection)", "1", vexor::kPathReadOnly},
      {"", "/dwg", "x", vexor::kPathReadOnly},
      {"FFF", "/Part/Diameter", "1", vexor::kPathNoSuchPart},
  };
  for (const Refused& r : refused) {
    // Cleared before each attempt so each refusal must write its own message.
    error.clear();
    EXPECT_EQ(vexor::WriteAttribute(model, r.partId, r.path, r.value, &error), r.result) << r.path;
    EXPECT_FALSE(error.empty()) << r.path;
  }
  EXPECT_EQ(vexor::WriteModel(model), before) << "refused writes change nothing";
}

}  // namespace
