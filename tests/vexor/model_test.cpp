/*
 * Checks the Vexor model reader and writer. Models are loaded from the office fixture, from text
 * and from the documented example in docs/vexor.md. Writing, reading back and writing again must
 * give the same text, both in memory and through a file. Malformed input must throw
 * vexor::ModelError with a message that names the fault.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_common/paths.h"
#include "test_common/temp_folder.h"
#include "vexor/model.h"

namespace {

const std::string kOffice = std::string(BRONDEL_FIXTURES_DIR) + "/vexor/office.xml";

TEST(VexorModel, LoadsTheFixtureWithPartsSystemsAndProducts) {
  const vexor::Model model = vexor::LoadModelFile(kOffice);
  // The fixture's hostVersion, read as a number.
  EXPECT_EQ(model.hostVersion, 20191001);
  EXPECT_EQ(model.dwg.TextAt("epjfilename"), "C:\\Projects\\Office\\office.epj");
  ASSERT_EQ(model.parts.size(), 4u);
  EXPECT_EQ(model.parts[0].id, "1A3");
  EXPECT_EQ(model.parts[0].node.TextAt("type/define"), "EWAPART_DUCT");
  EXPECT_EQ(model.systems.size(), 2u);
  // A part's system carries the system's type, so paths below /Part/System read it.
  EXPECT_EQ(model.FindPart("2b0")->node.TextAt("System/Type/ID"), "2");
  // Part ids are hexadecimal handles: the highest of 1A3, 1A4, 1A5 and 2B0 is 2B0, plus one gives
  // 2B1.
  EXPECT_EQ(model.NextPartId(), "2B1");
}

TEST(VexorModel, WritingAndReadingBackGivesTheSameModel) {
  const vexor::Model model = vexor::LoadModelFile(kOffice);
  const std::string written = vexor::WriteModel(model);
  const vexor::Model again = vexor::ParseModel(written);
  // Compared as serialized text, so write, parse, write must reach the same output.
  EXPECT_EQ(vexor::WriteModel(again), written);
  EXPECT_EQ(again.parts.size(), model.parts.size());

  test_common::TempFolder folder;
  const std::string path = folder.File("roundtrip.xml");
  vexor::SaveModelFile(model, path);
  EXPECT_EQ(vexor::WriteModel(vexor::LoadModelFile(path)), written);
}

// The model file's example in docs/vexor.md is what a reader copies: it must load as it stands.
TEST(VexorModel, TheDocumentedExampleLoads) {
  const std::string page = test_common::ReadFile(test_common::SourcePath("docs/vexor.md"));
  const std::size_t section = page.find("## The model file");
  ASSERT_NE(section, std::string::npos);
  // The first xml fence after the heading; 7 is the length of "```xml\n", skipped to reach the
  // example's first line.
  const std::size_t start = page.find("```xml\n", section);
  ASSERT_NE(start, std::string::npos);
  // The search for the closing fence starts after the opening one so it does not find the same
  // backticks.
  const std::size_t end = page.find("```", start + 7);
  ASSERT_NE(end, std::string::npos);
  const std::string example = page.substr(start + 7, end - start - 7);
  // ParseModel throws on input it refuses; the catch turns that into a failure that prints the
  // example instead of an uncaught exception.
  try {
    const vexor::Model model = vexor::ParseModel(example);
    EXPECT_EQ(model.parts.size(), 3u);
    ASSERT_NE(model.FindPart("1A3"), nullptr);
    EXPECT_EQ(model.FindPart("1A3")->node.TextAt("System/Name"), "Supply air");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the example is refused: " << e.what() << "\n" << example;
  }
}

TEST(VexorModel, BadModelsGiveAClearErrorNamingTheFault) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message
  } cases[] = {
      {"<VexorModel><Parts>", "not well-formed XML"},
      {"<Model/>", "root element is not <VexorModel>"},
      {"<VexorModel version='new'/>", "version \"new\" is not a number"},
      {"<VexorModel><Parts><Part><Diameter>1</Diameter></Part></Parts></VexorModel>", "has no id"},
      {"<VexorModel><Parts><Part id='1A'/><Part id='1a'/></Parts></VexorModel>", "part id 1a is used twice"},
      {"<VexorModel><Parts><Part id='XY'/></Parts></VexorModel>", "not a hexadecimal handle"},
      {"<VexorModel><Parts><Duct id='1'/></Parts></VexorModel>", "unexpected element <Duct>"},
      {"<VexorModel><Parts><Part id='1'><Connection><ConnectedTo>2</ConnectedTo></Connection></Part></Parts>"
       "</VexorModel>",
       "part 1: connection 0 refers to missing part '2'"},
      {"<VexorModel><Parts><Part id='1'><Package><PartList>1 3</PartList></Package></Part></Parts></VexorModel>",
       "package list refers to missing part '3'"},
      {"<VexorModel><Systems><System><ID>1</ID></System></Systems><Parts><Part id='1'><System><ID>7</ID></System>"
       "</Part></Parts></VexorModel>",
       "system 7 does not exist"},
      {"<VexorModel><Systems><System><ID>1</ID></System><System><ID>1</ID></System></Systems></VexorModel>",
       "system ID 1 is used twice"},
  };
  // Each text must throw ModelError, and the expected fragment must occur somewhere in its
  // message.
  for (const Case& c : cases) {
    try {
      vexor::ParseModel(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vexor::ModelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// An unreadable file is also reported as ModelError, and the message contains the path as given.
TEST(VexorModel, MissingFileNamesThePath) {
  try {
    vexor::LoadModelFile("/nonexistent/model.xml");
    ADD_FAILURE();
  } catch (const vexor::ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/model.xml"), std::string::npos);
  }
}

}  // namespace
