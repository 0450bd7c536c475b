// The Vexor stand-in's module in the cadhost program: a script inserts a silencer, and drawings with deep models
// keep their size through open and save. Built twice: against the Linux build's cadhost, and (with
// COMMAND_HOST_WINDOWS_BUILD) against the Windows build's cadhost.exe and modules under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_common/cadhost_session.h"
#include "test_common/command_run.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

const std::string kSample = test_common::SamplePath("office_drawing.xml");

const test_common::CommandHost& Host() { return test_common::BuiltHost(); }

// A session of that host with the Vexor module and no model of its own (the drawing's is used). Under Wine the
// stand-in's library finds Qbase640.dll in the deployment folder (CommandHost's environment).
test_common::CadhostSession VexorSession(const std::vector<std::string>& script) {
  test_common::CadhostSession session(script);
  session.Host(Host()).Load(Host().VexorModule()).Environment("VEXOR_MODEL", "");
  return session;
}

// The whole road through the host program: open the sample drawing, insert a silencer with the queued answers
// of a script, save the drawing; the saved file carries the new part in the model and as an entity.
TEST(CadhostRunTest, ScriptInsertsASilencerAndTheSavedDrawingHasIt) {
  ASSERT_EQ(Host().error(), "");
  test_common::TempFolder folder;
  const std::string saved = folder.File("saved.xml");
  const test_common::ProgramRun run = VexorSession({"VEXOSILX", "SIL-250-900", "BRON1", "1A3", "QUIT"})
                                          .Drawing(kSample)
                                          .SaveDrawing(saved)
                                          .Run(folder);
  const std::string output = run.output + run.errors;
  ASSERT_EQ(run.exitCode, 0) << output;
  EXPECT_NE(output.find("Vexor: silencer 2B1 of product SIL-250-900 (user code BRON1, dSilencerType) inserted at "
                        "1000 2000 2700, connected to 1A3."),
            std::string::npos)
      << output;
  const std::string drawing = test_common::ReadFile(saved);
  EXPECT_NE(drawing.find("<Custom handle=\"2B1\" layer=\"0\" class=\"VexorPart\" />"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("<Part id=\"2B1\">"), std::string::npos);
  EXPECT_NE(drawing.find("<Line handle=\"12\""), std::string::npos) << "the rest of the drawing is kept";
}

// The module reads its fault switches itself (on Windows the library's switches are its own): a list it cannot
// take refuses the load, naming the item, and the module's command is not there.
TEST(CadhostRunTest, ABadFaultListRefusesTheModuleWithTheItem) {
  ASSERT_EQ(Host().error(), "");
  test_common::TempFolder folder;
  const std::string model = folder.File("model.xml");
  const test_common::ProgramRun run =
      VexorSession({"VEXOSAVEMODEL", Host().HostPath(model), "QUIT"})
          .Environment("BRONDEL_FAULTS", "win.CreateProcessA,vexor.getPartAtt[/Part/Diameter]")
          .Drawing(kSample)
          .Run(folder);
  const std::string output = run.output + run.errors;
  EXPECT_NE(output.find("Vexor: BRONDEL_FAULTS: vexor.getPartAtt[/Part/Diameter]: vexor.getPartAtt names the "
                        "attribute path in lower case"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Save the Vexor model to file"), std::string::npos) << output;
  EXPECT_EQ(test_common::ReadFile(model), "") << "no model saved";
}

// Opening and saving a drawing whose model holds deeply nested values keeps the file's size: the model
// section is written without indentation, which would grow each level's lines by two blanks per level.
TEST(CadhostRunTest, OpenAndSaveKeepTheSizeOfADeepModel) {
  ASSERT_EQ(Host().error(), "");
  test_common::TempFolder folder;
  std::string drawing = test_common::ReadFile(kSample);
  const std::string part = "<Part id=\"1A3\">";
  const std::size_t at = drawing.find(part);
  ASSERT_NE(at, std::string::npos);
  std::string nested;
  for (int i = 0; i < 200; ++i) nested += "<Note>";
  nested += "deep";
  for (int i = 0; i < 200; ++i) nested += "</Note>";
  drawing.insert(at + part.size(), nested);
  const std::string original = folder.File("original.xml");
  test_common::WriteFile(original, drawing);

  std::vector<std::string> sizes;
  std::string previous = original;
  for (const char* name : {"first.xml", "second.xml", "third.xml"}) {
    const std::string saved = folder.File(name);
    const test_common::ProgramRun run = VexorSession({"QUIT"}).Drawing(previous).SaveDrawing(saved).Run(folder);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    const std::string text = test_common::ReadFile(saved);
    EXPECT_NE(text.find(nested), std::string::npos) << "the nested values are kept";
    EXPECT_LT(text.size(), 2 * drawing.size()) << name;
    sizes.push_back(std::to_string(text.size()));
    previous = saved;
  }
  EXPECT_EQ(sizes[1], sizes[0]);
  EXPECT_EQ(sizes[2], sizes[0]);
  EXPECT_EQ(test_common::ReadFile(folder.File("third.xml")), test_common::ReadFile(folder.File("second.xml")));
}

}  // namespace
