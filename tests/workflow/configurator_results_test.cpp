// The configurator's export taken into the session, against the configurator on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "platform/acad/host.h"
#include "workflow_fixture.h"

namespace {

using test_common::ConfiguratorProcess;
using test_common::ConfiguratorControl;
using test_common::HttpPost;

constexpr char kNoProduct[] = "\nBrondel Vexor plugin: Can not find product data in output.xml";
constexpr char kLocalData[] = "Brondel Vexor plugin: Local data used.\n";
// The reason line of an export that cannot be read, up to the XML reader's text that follows.
const std::string kUnreadable = "\nBrondel Vexor plugin: The exported product can not be read: ";

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class ResultsTest : public WorkflowTest {
 protected:
  static void SetUpTestSuite() {
    WorkflowTest::SetUpTestSuite();
    server_ = new ConfiguratorProcess();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    WorkflowTest::TearDownTestSuite();
  }
  void SetUp() override {
    WorkflowTest::SetUp();
    ASSERT_GT(server_->port(), 0) << server_->error();
  }
  void TearDown() override {
    ConfiguratorControl(*server_, "reset", "");
    WorkflowTest::TearDown();
  }

  // A session with a duct in its document whose user chose `productId` at the configurator.
  std::unique_ptr<VxConn> ChosenSession(const std::string& productId) {
    auto conn = std::make_unique<VxConn>();
    EXPECT_EQ(conn->Initialize(), 0);
    conn->sessionDocument.FirstChildElement().InsertEndChild(xml::Element("duct"));
    EXPECT_EQ(ConfiguratorControl(*server_, "choose", "vxsid=" + conn->sessionId + "&id=" + productId).status,
              200);
    return conn;
  }
  static std::string ExportAddress(const VxConn& conn) {
    return server_->Base() + "/vexor/export/" + conn.sessionId + ".xml";
  }
  static void Fault(const VxConn& conn, const std::string& form) {
    ASSERT_EQ(ConfiguratorControl(*server_, "fault", "vxsid=" + conn.sessionId + "&" + form).status, 200)
        << form;
  }
  static bool HasDuct(const VxConn& conn) {
    return !conn.sessionDocument.FirstChildElement().FirstChildElement("duct", false).IsNull();
  }

  static ConfiguratorProcess* server_;
};
ConfiguratorProcess* ResultsTest::server_ = nullptr;

struct Box {
  win::UINT type;
  std::string text;
};

TEST_F(ResultsTest, ExportTextsAndShapes) {
  const win::UINT errorBox = win::MB_OK | win::MB_ICONERROR;
  const win::UINT warningBox = win::MB_YESNO | win::MB_ICONWARNING;
  const std::string warning = "Airflow above the range\nContinue?";
  const struct {
    const char* name;
    std::vector<std::string> faults;
    std::vector<int> answers;
    int result;
    std::vector<Box> boxes;
    std::string output;
    int devices;  // devices in the taken-over document; 0: not taken over
  } cases[] = {
      {"a plain export", {}, {}, 0, {}, "", 1},
      {"an empty error element", {"kind=error"}, {}, 0, {}, "", 1},
      {"an error", {"kind=error&value=Product withdrawn"}, {}, -6, {{errorBox, "Product withdrawn"}}, "", 0},
      {"a warning, Yes", {"kind=warning&value=Airflow above the range"}, {win::IDYES}, 0, {{warningBox, warning}}, "",
       1},
      {"a warning, No", {"kind=warning&value=Airflow above the range"}, {win::IDNO}, -5, {{warningBox, warning}}, "",
       0},
      {"error and warning, Yes",
       {"kind=error&value=Product withdrawn", "kind=warning&value=Airflow above the range"},
       {win::IDOK, win::IDYES}, -6, {{errorBox, "Product withdrawn"}, {warningBox, warning}}, "", 0},
      {"error and warning, No",
       {"kind=error&value=Product withdrawn", "kind=warning&value=Airflow above the range"},
       {win::IDOK, win::IDNO}, -5, {{errorBox, "Product withdrawn"}, {warningBox, warning}}, "", 0},
      {"devices nested one level too deep", {"kind=nested"}, {}, -1, {}, kNoProduct, -1},
      {"several devices", {"kind=devices&value=3"}, {}, 0, {}, "", 3},
      {"not well-formed", {"kind=malformed"}, {}, -2, {}, kUnreadable, 0},
      {"no element at all", {"kind=empty"}, {}, -2, {}, kUnreadable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
    for (const std::string& fault : c.faults) Fault(*conn, fault);
    boxAnswers = c.answers;
    boxes.clear();
    output->clear();
    EXPECT_EQ(conn->GetResultsFromConfigurator(ExportAddress(*conn).c_str()), c.result);
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].type, c.boxes[i].type) << i;
      EXPECT_EQ(boxes[i].text, c.boxes[i].text) << i;
      EXPECT_EQ(boxes[i].caption, "Brondel Vexor plugin") << i;
      EXPECT_EQ(boxes[i].owner, acad::adsw_acadMainWnd()) << i;
    }
    if (c.output == kUnreadable) {
      // The reader's own words follow, naming the file and what is wrong with it.
      EXPECT_TRUE(StartsWith(output->text(), kUnreadable)) << output->text();
      EXPECT_GT(output->text().size(), kUnreadable.size() + 1) << output->text();
      EXPECT_EQ(output->text().back(), '\n');
    } else {
      EXPECT_EQ(output->text(), c.output);
    }
    const xml::Element root = conn->sessionDocument.FirstChildElement();
    if (c.devices == 0) {
      EXPECT_TRUE(conn->deviceElement.IsNull());
      EXPECT_TRUE(HasDuct(*conn)) << "the session document is left as it was";
      EXPECT_EQ(root.Value(), "BrondelVexor");
      continue;
    }
    EXPECT_EQ(root.Value(), "VexorExport") << "the export's root replaced the session's";
    EXPECT_FALSE(HasDuct(*conn));
    if (c.devices < 0) {
      EXPECT_TRUE(conn->deviceElement.IsNull());
      continue;
    }
    EXPECT_EQ(root.ChildElements("device").size(), static_cast<std::size_t>(c.devices));
    ASSERT_FALSE(conn->deviceElement.IsNull());
    EXPECT_EQ(conn->deviceElement.FirstChildElement("ID").GetText(), "BSR-315-600") << "the first device";
    EXPECT_TRUE(root.FirstChildElement("device").Node() == conn->deviceElement.Node());
  }
}

TEST_F(ResultsTest, WithoutAnAddressTheFileInTheWorkFolderIsRead) {
  std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
  const std::string file = std::string(conn->workFolder) + "/output.xml";
  EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), -2) << "no file yet";
  EXPECT_TRUE(StartsWith(output->text(), kUnreadable + "Can not load XML file '" + file + "': Failed to open file")) << output->text();
  EXPECT_TRUE(HasDuct(*conn));
  output->clear();

  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<Anything><device><ID>LOCAL-1</ID></device></Anything>\n";
  EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), 0);
  EXPECT_EQ(conn->deviceElement.FirstChildElement("ID").GetText(), "LOCAL-1") << "the root's name is not examined";
  EXPECT_EQ(output->text(), "") << "a temporary folder's file is not \"local data\"";

  // A session document without a root element to replace: the XML layer's complaint, -2.
  conn->sessionDocument.Clear();
  output->clear();
  EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), -2);
  EXPECT_EQ(output->text().rfind("Brondel Vexor plugin: Can't parse xml data ", 0), 0u) << output->text();
  EXPECT_EQ(output->text().substr(output->text().size() - 2), ".\n") << output->text();
}

// An export nested too deep for the parser's stack, or too large, is refused before it is parsed: no product,
// the session document as it was.
TEST_F(ResultsTest, DeepOrHugeExportIsRefusedAndTheSessionStays) {
  std::string deep;
  for (int i = 0; i < 40000; ++i) deep += "<device>";
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"40,000 levels", "<?xml version=\"1.0\"?>\n<VexorExport>" + deep, "nested deeper than"},
      {"over 32 MiB", "<VexorExport><device><ID>BIG</ID></device><note>" + std::string(33u << 20, 'x') +
                          "</note></VexorExport>", "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
    std::ofstream(std::string(conn->workFolder) + "/output.xml", std::ios::binary) << c.text;
    output->clear();
    EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), -2);
    // One line says why, before the box that says only that nothing came.
    EXPECT_TRUE(StartsWith(output->text(), kUnreadable)) << output->text();
    EXPECT_NE(output->text().find(c.reason), std::string::npos) << output->text();
    EXPECT_TRUE(conn->deviceElement.IsNull());
    EXPECT_TRUE(HasDuct(*conn)) << "the session document is left as it was";
  }
}

// The family key is an answer of the host's insertion command: a key that no user code can make safe is
// refused while the export is read, so the user is never asked for a code for it.
TEST_F(ResultsTest, AProductThatCanNeverBeInstalledIsRefusedAtOnce) {
  const std::string tooLong(1012, 'K');  // with "VEXOSILX", a one-character code and three line ends: 1024
  const struct {
    const char* name;
    std::string lastId;
    std::string line;  // "": taken
  } cases[] = {
      {"a blank", "SIL 315", "The product family key 'SIL 315' holds a blank or a control character"},
      {"a control character", "SIL&#x7F;315", "The product family key 'SIL\\x7F315' holds a blank or a control"},
      {"longer than any command text", tooLong, "longer than 1023 characters"},
      {"one character less", std::string(1011, 'K'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
    // Only the last device is installed; the first one's key is not examined.
    std::ofstream(std::string(conn->workFolder) + "/output.xml", std::ios::binary)
        << "<VexorExport><device><ID>FIRST ONE</ID></device><device><ID>" << c.lastId << "</ID></device></VexorExport>";
    output->clear();
    boxes.clear();
    if (c.line.empty()) {
      EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), 0);
      EXPECT_EQ(output->text(), "");
      continue;
    }
    EXPECT_EQ(conn->GetResultsFromConfigurator(nullptr), -1);
    EXPECT_TRUE(StartsWith(output->text(), "\nBrondel Vexor plugin: ")) << output->text();
    EXPECT_NE(output->text().find(c.line), std::string::npos) << output->text();
    EXPECT_TRUE(conn->deviceElement.IsNull());
    EXPECT_TRUE(boxes.empty());
  }
}

// A download replaces the old export by deleting it first, not by writing over it: a second name of the old
// file keeps the old bytes.
TEST_F(ResultsTest, TheOldExportIsDeletedBeforeTheDownload) {
  std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
  const std::string file = std::string(conn->workFolder) + "/output.xml";
  const std::string old = "<old><device><ID>OLD</ID></device></old>";
  std::ofstream(file, std::ios::binary) << old;
  const std::string otherName = TempFolder() + "/kept.xml";
  ASSERT_EQ(link(file.c_str(), otherName.c_str()), 0);
  EXPECT_EQ(conn->GetResultsFromConfigurator(ExportAddress(*conn).c_str()), 0) << output->text();
  EXPECT_EQ(conn->deviceElement.FirstChildElement("ID").GetText(), "BSR-315-600");
  std::ifstream kept(otherName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old);
}

TEST_F(ResultsTest, DownloadFailureEndsWithItsMessage) {
  std::unique_ptr<VxConn> conn = ChosenSession("BSR-315-600");
  std::ofstream(std::string(conn->workFolder) + "/output.xml") << "<old><device/></old>";
  // A port nothing listens on: the configurator's own, after it is gone, is not at hand; port 1 is refused.
  EXPECT_EQ(conn->GetResultsFromConfigurator("http://127.0.0.1:1/vexor/export/x.xml"), -1);
  EXPECT_NE(output->text().find("DownloadFile"), std::string::npos) << output->text();
  EXPECT_TRUE(conn->deviceElement.IsNull());
  EXPECT_TRUE(HasDuct(*conn));
}

TEST_F(ResultsTest, DefaultFolderKeepsTheExportForTheNextRun) {
  ASSERT_EQ(mkdir(DefaultWorkFolder().c_str(), 0777), 0);
  {
    std::unique_ptr<VxConn> conn = ChosenSession("BSQ-500x300-1000");
    ASSERT_EQ(std::string(conn->workFolder), DefaultWorkFolder());
    EXPECT_EQ(conn->GetResultsFromConfigurator(ExportAddress(*conn).c_str()), 0);
    EXPECT_EQ(output->text(), "") << "downloaded, not local";
  }
  ASSERT_TRUE(Exists(DefaultWorkFolder() + "/output.xml"));
  ConfiguratorControl(*server_, "reset", "");  // a download now would bring no product
  output->clear();
  VxConn next;
  ASSERT_EQ(next.Initialize(), 0);
  EXPECT_EQ(next.GetResultsFromConfigurator((server_->Base() + "/vexor/export/" + next.sessionId + ".xml").c_str()), 0);
  EXPECT_EQ(output->text(), kLocalData);
  EXPECT_EQ(next.deviceElement.FirstChildElement("ID").GetText(), "BSQ-500x300-1000");
}

}  // namespace
