// The duct pick on the office drawing: which picks are taken, which are asked again, what is stored.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cadhost/input_source.h"
#include "platform/fault_switchboard.h"
#include "test_common/command_run.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "workflow_fixture.h"

namespace {

constexpr char kPrompt[] = "\nBrondel: Select a duct:";

using test_common::Count;

// The attributes of the session's "duct" element; empty when there is none.
std::map<std::string, std::string> DuctAttributes(const VxConn& conn) {
  std::map<std::string, std::string> values;
  const xml::Element duct = conn.sessionDocument.FirstChildElement().FirstChildElement("duct", false);
  if (duct.IsNull()) return values;
  for (const char* name : {"diameter_mm", "width_mm", "height_mm", "airflow_ls"})
    if (duct.HasAttribute(name)) values[name] = duct.GetAttribute(name);
  return values;
}

using SelectDuctTest = WorkflowTest;

TEST_F(SelectDuctTest, PicksAreTakenOrAskedAgainSilently) {
  using Values = std::map<std::string, std::string>;
  const struct {
    const char* name;
    std::vector<std::string> answers;  // "^C" is Escape, "" is Enter
    int result;
    Values duct;
  } cases[] = {
      {"a round duct", {"1B0"}, 0, {{"diameter_mm", "315"}, {"airflow_ls", "150.5"}}},
      {"a wall line, then a duct", {"10", "1A3"}, 0, {{"diameter_mm", "250"}, {"airflow_ls", "180.5"}}},
      {"a rectangular duct with airflow 0", {"1B2"}, 0, {{"width_mm", "500"}, {"height_mm", "300"}}},
      {"a rectangular extract duct", {"2B0"}, 0, {{"width_mm", "400"}, {"height_mm", "200"}, {"airflow_ls", "95"}}},
      {"a bend between two ducts takes the first by id", {"1A4"}, 0, {{"diameter_mm", "250"}, {"airflow_ls", "180.5"}}},
      {"a transition whose first listed duct sorts second", {"1B1"}, 0,
       {{"diameter_mm", "315"}, {"airflow_ls", "150.5"}}},
      {"an empty airflow", {"1B3", "^C"}, -1, {}},
      {"an oval duct", {"1B4", "^C"}, -1, {}},
      {"system type 4", {"1B5", "^C"}, -1, {}},
      {"no system", {"1B6", "^C"}, -1, {}},
      {"a block reference, then Enter", {"20", ""}, -1, {}},
      {"Escape", {"^C"}, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& answer : c.answers) cadhost::QueueInput(answer);
    output->clear();
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    EXPECT_EQ(SelectDuct(conn), c.result);
    EXPECT_EQ(DuctAttributes(conn), c.duct);
    if (c.duct.empty()) {
      EXPECT_TRUE(conn.sessionDocument.FirstChildElement().FirstChildElement("duct", false).IsNull());
    }
    // One prompt per answer, and nothing else: refusals are silent and the host link's log is off.
    EXPECT_EQ(Count(output->text(), kPrompt), c.answers.size()) << output->text();
    EXPECT_EQ(Count(output->text(), "VexoComSrvImpl"), 0u) << output->text();
    EXPECT_EQ(Count(output->text(), "Brondel Vexor plugin"), 0u) << output->text();
    bool record = false, printErrors = false, printAll = true;
    conn.GetLogFlags(record, printErrors, printAll);
    EXPECT_TRUE(record && printErrors && !printAll) << "the session's log flags are back";
    EXPECT_FALSE(cadhost::HasQueuedInput());
  }
}

// The transition 1B1 (system 3) joins the ducts 1B0 and 1B2 (system 3). A fitting leads to its first connected
// duct; the system type is read on the part the user picked, before the duct takes its place.
TEST_F(SelectDuctTest, AFittingLeadsToItsDuctAndThePickedPartsSystemCounts) {
  using Values = std::map<std::string, std::string>;
  auto dropSystem = [](vexor::Part* part) {
    auto& children = part->node.children;
    for (auto it = children.begin(); it != children.end();)
      it = vexor::EqualsNoCase(it->name, "System") ? children.erase(it) : it + 1;
  };
  const struct {
    const char* name;
    std::function<void(vexor::Model&)> change;
    std::vector<std::string> answers;
    int result;
    Values duct;
  } cases[] = {
      {"a transition without connected ducts",
       [](vexor::Model& model) {
         for (vexor::Node& child : model.FindPart("1B1")->node.children)
           if (vexor::EqualsNoCase(child.name, "Connection")) child.SetTextAt("ConnectedTo", "0");
       },
       {"1B1", "^C"}, -1, {}},
      {"a transition without a system between ducts of system 3",
       [&](vexor::Model& model) { dropSystem(model.FindPart("1B1")); }, {"1B1", "^C"}, -1, {}},
      {"a transition of system 3 whose duct has no system",
       [&](vexor::Model& model) { dropSystem(model.FindPart("1B0")); }, {"1B1"}, 0,
       {{"diameter_mm", "315"}, {"airflow_ls", "150.5"}}},
  };
  const vexor::Model original = vexor::CurrentModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vexor::CurrentModel() = original;
    c.change(vexor::CurrentModel());
    for (const std::string& answer : c.answers) cadhost::QueueInput(answer);
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    EXPECT_EQ(SelectDuct(conn), c.result);
    EXPECT_EQ(DuctAttributes(conn), c.duct);
    EXPECT_FALSE(cadhost::HasQueuedInput());
  }
  vexor::CurrentModel() = original;
}

TEST_F(SelectDuctTest, AnExistingDuctElementIsFilledNotDuplicated) {
  VxConn conn;
  ASSERT_EQ(conn.Initialize(), 0);
  conn.sessionDocument.FirstChildElement().InsertEndChild(xml::Element("duct"));
  cadhost::QueueInput("1B0");
  ASSERT_EQ(SelectDuct(conn), 0);
  EXPECT_EQ(conn.sessionDocument.FirstChildElement().ChildElements("duct").size(), 1u);
  EXPECT_EQ(DuctAttributes(conn).at("diameter_mm"), "315");
}

TEST_F(SelectDuctTest, FailuresEndTheSelection) {
  // A failing read is a refusal like any other; an exception ends the selection with its report.
  {
    VxConn conn;
    ASSERT_EQ(conn.Initialize(), 0);
    ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+"));
    cadhost::QueueInput("1B0");
    cadhost::QueueInput("^C");
    EXPECT_EQ(SelectDuct(conn), -1);
    EXPECT_EQ(Count(output->text(), kPrompt), 2u);
  }
  faults::ClearAll();

  output->clear();
  VxConn conn;
  ASSERT_EQ(conn.Initialize(), 0);
  conn.sessionDocument.Clear();  // no root element to write on
  cadhost::QueueInput("1B0");
  EXPECT_EQ(SelectDuct(conn), -1);
  EXPECT_NE(output->text().find("SelectDuct"), std::string::npos) << output->text();
  EXPECT_EQ(Count(output->text(), kPrompt), 1u);
}

}  // namespace
