// The browser stand-in that command tests put in place of the product browser: what it records, the choice
// it makes through the configurator page's form, and its ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "configurator_process.h"
#include "xml/document.h"

namespace {

using testing_web::ConfiguratorProcess;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BrowserStandIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ConfiguratorProcess(); }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    ASSERT_GT(server_->port(), 0) << server_->error();
    char folder[] = "/tmp/browser_standin.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    folder_ = folder;
    setenv("BROWSER_STANDIN_RECORD", (folder_ + "/record.txt").c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"BROWSER_STANDIN_RECORD", "BROWSER_STANDIN_CHOOSE", "BROWSER_STANDIN_EXIT"}) unsetenv(name);
    unlink((folder_ + "/record.txt").c_str());
    rmdir(folder_.c_str());
  }
  static std::string CommandLine(const std::string& vxsid) {
    return "run /BronSIL \"" + server_->Base() + "/vexor?action=ljudprog&vxsid=" + vxsid +
           "&diameter=315&airflow=150\" \"Brondel Vexor plugin 1.2\"";
  }
  static std::string ExportedId(const std::string& vxsid) {
    xml::Document doc;
    doc.Parse(testing_web::HttpGet(server_->Base() + "/vexor/export/" + vxsid + ".xml").body);
    xml::Element device = doc.FirstChildElement().FirstChildElement("device", false);
    return device.IsNull() ? "" : device.FirstChildElement("ID").GetText();
  }
  static ConfiguratorProcess* server_;
  std::string folder_;
};
ConfiguratorProcess* BrowserStandIn::server_ = nullptr;

TEST_F(BrowserStandIn, ChoosesThroughThePageFormAndEndsWithTheAskedCode) {
  setenv("BROWSER_STANDIN_CHOOSE", "BSR-315-1200", 1);
  setenv("BROWSER_STANDIN_EXIT", "1", 1);
  const std::string line = CommandLine("standin1");
  EXPECT_EQ(1, testing_web::RunProgram(BROWSER_STANDIN, {line}, nullptr));
  EXPECT_EQ("1\n" + line + "\n", ReadAll(folder_ + "/record.txt"));
  EXPECT_EQ("BSR-315-1200", ExportedId("standin1"));
}

TEST_F(BrowserStandIn, EndsAsAskedWithoutChoosing) {
  struct Case {
    const char* exit;
    int status;  // as RunProgram reports it
  };
  const Case cases[] = {{"", 0}, {"0", 0}, {"1", 1}};
  for (const Case& c : cases) {
    setenv("BROWSER_STANDIN_EXIT", c.exit, 1);
    EXPECT_EQ(c.status, testing_web::RunProgram(BROWSER_STANDIN, {CommandLine("standin2")}, nullptr)) << c.exit;
  }
  EXPECT_EQ("", ExportedId("standin2"));
}

TEST_F(BrowserStandIn, AProductThePageDoesNotOfferIsAFailureNotAChoice) {
  setenv("BROWSER_STANDIN_CHOOSE", "BSR-100-600", 1);  // a 100 mm silencer: not on the page of a 315 mm duct
  setenv("BROWSER_STANDIN_EXIT", "1", 1);
  std::string errors;
  EXPECT_EQ(90, testing_web::RunProgram(BROWSER_STANDIN, {CommandLine("standin3")}, &errors));
  EXPECT_NE(std::string::npos, errors.find("BSR-100-600")) << errors;
  EXPECT_EQ("", ExportedId("standin3"));
}

}  // namespace
