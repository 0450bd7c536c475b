// The browser stand-in that command tests put in place of the product browser: what it records, the choice
// it makes through the configurator page's form, and its ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "test_common/child_process.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/temp_folder.h"
#include "xml/document.h"

namespace {

using test_common::ConfiguratorProcess;
using test_common::RunProgram;

class BrowserStandIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ConfiguratorProcess(); }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    // A port of zero or less means the configurator did not start, and its error text explains
    // why.
    ASSERT_GT(server_->port(), 0) << server_->error();
    // Every run writes its record into this test's scratch folder, so a record never carries over
    // from an earlier test.
    setenv("BROWSER_STANDIN_RECORD", (folder_ + "/record.txt").c_str(), 1);
  }
  void TearDown() override {
    // Clearing all three variables keeps one test's choice or exit setting from reaching the next
    // test.
    for (const char* name : {"BROWSER_STANDIN_RECORD", "BROWSER_STANDIN_CHOOSE", "BROWSER_STANDIN_EXIT"}) unsetenv(name);
  }
  // For the session "standin1" the URL ends in
  // "/vexor?action=ljudprog&vxsid=standin1&diameter=315&airflow=150", and it is followed by the
  // quoted title.
  static std::string CommandLine(const std::string& vxsid) {
    return "run /BronSIL \"" + server_->Base() + "/vexor?action=ljudprog&vxsid=" + vxsid +
           "&diameter=315&airflow=150\" \"Brondel Vexor plugin 1.2\"";
  }
  // Reads the session's export back from the configurator, giving an empty string when the export
  // has no device element, that is, when nothing was chosen.
  static std::string ExportedId(const std::string& vxsid) {
    xml::Document doc;
    doc.Parse(test_common::HttpGet(server_->Base() + "/vexor/export/" + vxsid + ".xml").body);
    xml::Element device = doc.FirstChildElement().FirstChildElement("device", false);
    return device.IsNull() ? "" : device.FirstChildElement("ID").GetText();
  }
  static ConfiguratorProcess* server_;
  test_common::TempFolder scratch_;
  // This works only because scratch_ is declared above folder_ and so is constructed first.
  const std::string folder_ = scratch_.path();
};
ConfiguratorProcess* BrowserStandIn::server_ = nullptr;

TEST_F(BrowserStandIn, ChoosesThroughThePageFormAndEndsWithTheAskedCode) {
  setenv("BROWSER_STANDIN_CHOOSE", "BSR-315-1200", 1);
  setenv("BROWSER_STANDIN_EXIT", "1", 1);
  const std::string line = CommandLine("standin1");
  EXPECT_EQ(1, RunProgram(BROWSER_STANDIN, {line}).exitCode);
  // The record is the line "1" followed by the command line, exactly as it was passed.
  EXPECT_EQ("1\n" + line + "\n", test_common::ReadFile(folder_ + "/record.txt"));
  EXPECT_EQ("BSR-315-1200", ExportedId("standin1"));
}

TEST_F(BrowserStandIn, EndsAsAskedWithoutChoosing) {
  struct Case {
    const char* exit;
    int status;  // its exit code
  };
  const Case cases[] = {{"", 0}, {"0", 0}, {"1", 1}};
  for (const Case& c : cases) {
    setenv("BROWSER_STANDIN_EXIT", c.exit, 1);
    // Every case uses the one session "standin2", so the empty export at the end shows that no
    // case chose anything.
    EXPECT_EQ(c.status, RunProgram(BROWSER_STANDIN, {CommandLine("standin2")}).exitCode) << c.exit;
  }
  EXPECT_EQ("", ExportedId("standin2"));
}

TEST_F(BrowserStandIn, AProductThePageDoesNotOfferIsAFailureNotAChoice) {
  setenv("BROWSER_STANDIN_CHOOSE", "BSR-100-600", 1);  // a 100 mm silencer: not on the page of a 315 mm duct
  setenv("BROWSER_STANDIN_EXIT", "1", 1);
  const test_common::ProgramRun run = RunProgram(BROWSER_STANDIN, {CommandLine("standin3")});
  EXPECT_EQ(90, run.exitCode);
  const std::string& errors = run.errors;
  EXPECT_NE(std::string::npos, errors.find("BSR-100-600")) << errors;
  EXPECT_EQ("", ExportedId("standin3"));
}

}  // namespace
