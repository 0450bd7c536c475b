// DownloadFile against the configurator on loopback: results, messages and what lands in the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cadhost/control.h"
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

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

const std::string kPrefix = "Brondel Vexor plugin: Error DownloadFile: ";

class DownloadFileTest : public ::testing::Test {
 protected:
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
    ASSERT_GT(server_->port(), 0) << server_->error();
    setenv("BRONDEL_INET_CONNECTED", "1", 1);
  }
  void TearDown() override {
    ConfiguratorControl(*server_, "reset", "");
    unsetenv("BRONDEL_INET_CONNECTED");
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
  const std::string dir_ = folder_.path();
  cadhost::PrintCapture printed_;
};
ConfiguratorProcess* DownloadFileTest::server_ = nullptr;

TEST_F(DownloadFileTest, FetchesTheExportAndTheTwoDatabaseFilesItNames) {
  Choose("all3");
  const std::string output = Path("output.xml");
  ASSERT_EQ(DownloadFile(Url("/vexor/export/all3.xml").c_str(), output.c_str()), 1);
  EXPECT_EQ(Read(output), HttpGet(Url("/vexor/export/all3.xml")).body);

  xml::Document doc;
  doc.LoadFile(output);
  const xml::Element root = doc.FirstChildElement();
  for (const char* element : {"DdqFileUrl", "QpdFileUrl"}) {
    SCOPED_TRACE(element);
    const std::string url = root.FirstChildElement(element).GetText();
    const std::string path = Path(std::string(element) + ".bin");
    EXPECT_EQ(DownloadFile(url.c_str(), path.c_str()), 1);
    const std::string bytes = Read(path);
    EXPECT_EQ(bytes.compare(0, 16, "SQLite format 3\0", 16), 0);  // both files are SQLite databases
    EXPECT_EQ(bytes, HttpGet(url).body);
  }
  EXPECT_EQ(printed_.text(), "");
}

TEST_F(DownloadFileTest, ResourceOfExactlyOneBlockIsWholeAfterAnEmptyRead) {
  for (int bytes : {1023, 1024, 1025, 0}) {
    SCOPED_TRACE(bytes);
    const std::string path = Path("blob" + std::to_string(bytes));
    EXPECT_EQ(DownloadFile(Url("/vexor/files/blob?bytes=" + std::to_string(bytes)).c_str(), path.c_str()), 1);
    const std::string got = Read(path);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i) ASSERT_EQ(static_cast<unsigned char>(got[i]), i % 251) << i;
  }
}

TEST_F(DownloadFileTest, ErrorPageIsSavedAsTheContentWithResultOne) {
  Choose("e500");
  Fault("vxsid=e500&kind=http500");
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile(Url("/vexor/export/e500.xml").c_str(), path.c_str()), 1);
  EXPECT_NE(Read(path).find("<h1>Internal Server Error</h1>"), std::string::npos);
  EXPECT_EQ(printed_.text(), "");
}

TEST_F(DownloadFileTest, NoConnectionLeavesAnEmptyFile) {
  const std::string path = Path("output.xml");
  std::ofstream(path) << "an earlier export";
  setenv("BRONDEL_INET_CONNECTED", "0", 1);
  EXPECT_EQ(DownloadFile(Url("/vexor/files/blob?bytes=10").c_str(), path.c_str()), -2);
  EXPECT_EQ(printed_.text(), kPrefix + "There is no connection to internet\n");
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(Read(path), "");
}

TEST_F(DownloadFileTest, TransferCutPartWayKeepsWhatArrivedAndFails) {
  Choose("cut");
  const std::string whole = HttpGet(Url("/vexor/export/cut.xml")).body;
  Fault("vxsid=cut&kind=cut");
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile(Url("/vexor/export/cut.xml").c_str(), path.c_str()), -7);
  EXPECT_EQ(Read(path), whole.substr(0, whole.size() / 2));
  EXPECT_EQ(printed_.text(), kPrefix + "Can't read file from internet\n");
}

TEST_F(DownloadFileTest, StalledTransferFailsAfterTheReceiveTimeout) {
  Choose("stall");
  Fault("vxsid=stall&kind=stall&value=20&target=qpd");
  setenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500", 1);  // long enough for a busy machine to start answering
  const std::string path = Path("output.qpd");
  EXPECT_EQ(DownloadFile(Url("/vexor/files/brondel.qpd?vxsid=stall").c_str(), path.c_str()), -7);
  EXPECT_GT(Read(path).size(), 0u);
  EXPECT_EQ(printed_.text(), kPrefix + "Can't read file from internet\n");
}

TEST_F(DownloadFileTest, TargetThatCannotBeCreatedGivesMinusOne) {
  std::ofstream(Path("plain")) << "x";
  ASSERT_EQ(mkdir(Path("locked").c_str(), 0555), 0);
  struct Case {
    const char* what;
    std::string path;
  };
  std::vector<Case> cases{{"missing folder", Path("missing/output.xml")},
                          {"a folder", dir_},
                          {"below a file", Path("plain/output.xml")}};
  if (geteuid() != 0) cases.push_back({"read-only folder", Path("locked/output.xml")});  // root writes anywhere
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printed_.clear();
    EXPECT_EQ(DownloadFile(Url("/vexor/files/blob?bytes=10").c_str(), c.path.c_str()), -1);
    EXPECT_EQ(printed_.text(), kPrefix + "Can't create file\n");
  }
}

TEST_F(DownloadFileTest, MissingParametersAndUnopenableAddresses) {
  const std::string path = Path("f");
  struct Case {
    const char* url;
    const char* file;
    int result;
    std::string message;
  };
  const std::string closed = "http://127.0.0.1:1/nothing-listens-here";
  for (const Case& c : {Case{nullptr, path.c_str(), -1, "Wrong parameter Url == NULL\n"},
                        Case{"http://127.0.0.1/", nullptr, -1, "Wrong parameter SaveFileName == NULL\n"},
                        Case{closed.c_str(), path.c_str(), -4, "Can't open file from internet"},
                        Case{"file:///etc/hostname", path.c_str(), -4, "Can't open file from internet"},
                        Case{"", path.c_str(), -4, "Can't open file from internet"}}) {
    SCOPED_TRACE(c.url ? c.url : "(null)");
    printed_.clear();
    EXPECT_EQ(DownloadFile(c.url, c.file), c.result);
    EXPECT_EQ(printed_.text(), kPrefix + c.message + "\n");
  }
}

TEST_F(DownloadFileTest, FailingWriteGivesMinusFive) {
  EXPECT_EQ(DownloadFile(Url("/vexor/files/blob?bytes=5000").c_str(), "/dev/full"), -5);
  EXPECT_EQ(printed_.text(), kPrefix + "Can't write to file\n");
}

// A disk that fills up part-way: a file-size limit in a child process (SIGXFSZ ignored, so the write fails
// with EFBIG). Small downloads are still held in memory when the file is closed, so their failure is found
// only then; large ones fail at a write. Either way DownloadFile must say so before it returns.
TEST_F(DownloadFileTest, DiskFullPartWayGivesMinusFiveWhenFoundAtAWriteOrOnClosing) {
  struct Case {
    long long bytes, limit;
  } cases[] = {{5000, 1000}, {300000, 100000}, {300000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, limit " + std::to_string(c.limit));
    const std::string path = Path("full" + std::to_string(c.bytes) + "_" + std::to_string(c.limit));
    const std::string url = Url("/vexor/files/blob?bytes=" + std::to_string(c.bytes));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
      cadhost::PrintCapture printed;
      const int result = DownloadFile(url.c_str(), path.c_str());
      if (result != -5) _exit(100 + (result < 0 ? -result : result));
      _exit(printed.text() == kPrefix + "Can't write to file\n" ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100 + |result| when the result was not -5, 91 for a wrong message";
    EXPECT_LE(static_cast<long long>(Read(path).size()), c.limit);
  }
}

}  // namespace
