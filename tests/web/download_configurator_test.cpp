// DownloadFile against the real configurator on loopback (a Linux program): the export and the database files it
// names, and a transfer the server stalls. The cases any server shows are in download_file_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "cadhost/control.h"
#include "platform/fault_switchboard.h"
#include "web/web_access.h"
#include "xml/document.h"
#include "test_common/temp_folder.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"

namespace {

using test_common::ConfiguratorProcess;
using test_common::HttpGet;
using test_common::ConfiguratorControl;
using test_common::HttpPost;

// Start of the fixed text that DownloadFile prints before each failure reason; the stall test
// appends its reason to it.
const std::string kPrefix = "Brondel Vexor plugin: Error DownloadFile: ";

class DownloadConfiguratorTest : public ::testing::Test {
 protected:
  // All tests share one server process, started once per suite; the proxy variables are unset so
  // requests to loopback go straight to it.
  static void SetUpTestSuite() {
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    server_ = new ConfiguratorProcess();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // A port of 0 or less means the server did not start, and error() gives the reason.
    ASSERT_GT(server_->port(), 0) << server_->error();
    ASSERT_TRUE(faults::Set("inet.InternetGetConnectedState:1+=connected"));
  }
  void TearDown() override {
    // The shared server keeps sessions and faults between tests, so each test resets it; the
    // time-out variable set by the stall test is removed too.
    ConfiguratorControl(*server_, "reset", "");
    faults::ClearAll();
    unsetenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS");
  }
  static std::string Url(const std::string& path) { return server_->Base() + path; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Makes a session whose export has a device.
  static void Choose(const std::string& vxsid, const std::string& id = "BSR-315-600") {
    ASSERT_EQ(ConfiguratorControl(*server_, "choose", "vxsid=" + vxsid + "&id=" + id).status, 200);
  }
  static void Fault(const std::string& form) { ASSERT_EQ(ConfiguratorControl(*server_, "fault", form).status, 200); }

  static ConfiguratorProcess* server_;
  test_common::TempFolder folder_;
  // Initialized from folder_, so folder_ must stay declared above it.
  const std::string dir_ = folder_.path();
  cadhost::PrintCapture printed_;
};
ConfiguratorProcess* DownloadConfiguratorTest::server_ = nullptr;

TEST_F(DownloadConfiguratorTest, FetchesTheExportAndTheTwoDatabaseFilesItNames) {
  Choose("all3");
  const std::string output = Path("output.xml");
  // A result of 1 means the whole resource was saved.
  ASSERT_EQ(DownloadFile(Url("/vexor/export/all3.xml").c_str(), output.c_str()), 1);
  // A second fetch of the same session must give the same bytes as the saved file.
  EXPECT_EQ(test_common::ReadFile(output), HttpGet(Url("/vexor/export/all3.xml")).body);

  xml::Document doc;
  doc.LoadFile(output);
  const xml::Element root = doc.FirstChildElement();
  for (const char* element : {"DdqFileUrl", "QpdFileUrl"}) {
    SCOPED_TRACE(element);
    // Each element's text is a full address that can be passed straight to DownloadFile.
    const std::string url = root.FirstChildElement(element).GetText();
    const std::string path = Path(std::string(element) + ".bin");
    EXPECT_EQ(DownloadFile(url.c_str(), path.c_str()), 1);
    const std::string bytes = test_common::ReadFile(path);
    // The header's trailing NUL byte counts, so the length 16 is given explicitly rather than
    // taken from the literal.
    EXPECT_EQ(bytes.compare(0, 16, "SQLite format 3\0", 16), 0);  // both files are SQLite databases
    EXPECT_EQ(bytes, HttpGet(url).body);
  }
  EXPECT_EQ(printed_.text(), "");
}

TEST_F(DownloadConfiguratorTest, StalledTransferFailsAfterTheReceiveTimeout) {
  Choose("stall");
  // Makes the server stall the qpd file for the stall session.
  Fault("vxsid=stall&kind=stall&value=20&target=qpd");
  setenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500", 1);  // long enough for a busy machine to start answering
  const std::string path = Path("output.qpd");
  const std::string url = Url("/vexor/files/brondel.qpd?vxsid=stall");
  // -7 is the read failure: the transfer opened but then stalled.
  EXPECT_EQ(DownloadFile(url.c_str(), path.c_str()), -7);
  // Some bytes arrived before the stall, and they stay in the file.
  EXPECT_GT(test_common::ReadFile(path).size(), 0u);
  // The time-out message names the address and the 1500 ms, and comes before the fixed text.
  EXPECT_EQ(printed_.text(), "Brondel Vexor plugin: Nothing received from " + url +
                                 " for 1500 ms (the receive time-out).\n" + kPrefix + "Can't read file from internet\n");
}

}  // namespace
