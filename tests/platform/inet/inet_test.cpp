// The Internet port against the real configurator on loopback, and a small in-process server for
// redirects and proxies.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "inet_fetch.h"
#include "platform/inet.h"
#include "script_server.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"

namespace {

using namespace inet;
using test_common::ConfiguratorProcess;
using test_common::ConfiguratorControl;
using test_common::HttpPost;
using inet_test::ClosedPort;
using inet_test::Fetch;
using inet_test::IsBlobPattern;
using inet_test::ReadAll;

// An httplib server on a free loopback port, served from its own thread.
class LocalServer {
 public:
  // The port is known as soon as bind_to_any_port returns. Waiting on is_running keeps a test from
  // sending its first request before the listening thread is serving.
  LocalServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~LocalServer() {
    // stop() makes listen_after_bind return. Without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  httplib::Server& server() { return server_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// One configurator process serves the whole suite. The proxy variables and the receive time-out
// are cleared first, so a value left in the environment cannot send fetches through a proxy or
// change when a read gives up.
class InetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    unsetenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS");
    server_ = new ConfiguratorProcess();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A port of 0 stops each test at once and shows the process's own error text.
  void SetUp() override { ASSERT_GT(server_->port(), 0) << server_->error(); }
  // Resetting after each test keeps the faults and choices set for one vxsid (cut, stall, http500)
  // from reaching later tests.
  void TearDown() override { ConfiguratorControl(*server_, "reset", ""); }
  static std::string Url(const std::string& path) { return server_->Base() + path; }
  static ConfiguratorProcess* server_;
};
ConfiguratorProcess* InetTest::server_ = nullptr;

TEST_F(InetTest, ReadsNeverExceedTheBufferAndDeliverEveryByteInOrder) {
  struct Case {
    std::size_t bytes;
    DWORD buffer;
  };
  // Empty, one exact block, uneven blocks, and more than the port keeps waiting before it pauses.
  for (const Case& c : {Case{0, 1024}, Case{1024, 1024}, Case{100003, 1000}, Case{1, 1},
                        Case{(3u << 20) + 7, 1024}}) {
    SCOPED_TRACE("bytes=" + std::to_string(c.bytes) + " buffer=" + std::to_string(c.buffer));
    ReadAll r = Fetch(Url("/vexor/files/blob?bytes=" + std::to_string(c.bytes)), c.buffer);
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.lastReadOk);
    EXPECT_LE(r.largestRead, c.buffer);
    // The size is checked on its own because IsBlobPattern compares against a pattern of the same
    // length, so a body cut short would still pass it.
    EXPECT_EQ(r.bytes.size(), c.bytes);
    EXPECT_TRUE(IsBlobPattern(r.bytes));
  }
}

TEST_F(InetTest, ErrorStatusesAreContentLikeAnyOther) {
  ReadAll page = Fetch(Url("/vexor?action=nothing"), 1024);  // 400 with a page
  ASSERT_TRUE(page.opened);
  EXPECT_TRUE(page.lastReadOk);
  EXPECT_NE(page.bytes.find("Cannot show silencers"), std::string::npos);

  // With this fault the export answers 500. The fetch must still open and end with a successful
  // read, with the error page as its content.
  ConfiguratorControl(*server_, "fault", "vxsid=e500&kind=http500");
  ReadAll error = Fetch(Url("/vexor/export/e500.xml"), 1024);
  ASSERT_TRUE(error.opened);
  EXPECT_TRUE(error.lastReadOk);
  EXPECT_NE(error.bytes.find("Internal Server Error"), std::string::npos);
}

TEST_F(InetTest, TransferCutShortFailsAfterHandingOutWhatArrived) {
  ConfiguratorControl(*server_, "choose", "vxsid=cut1&id=BSR-315-600");
  // The reference comes from the same vxsid without the fault, so the cut body is compared exactly
  // with the first half. A 1001-byte document, for example, must give its first 500 bytes.
  const std::string whole = Fetch(Url("/vexor/export/cut1.xml"), 1024).bytes;
  ConfiguratorControl(*server_, "fault", "vxsid=cut1&kind=cut");
  ReadAll r = Fetch(Url("/vexor/export/cut1.xml"), 1024);
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(r.lastReadOk);
  EXPECT_EQ(r.bytes, whole.substr(0, whole.size() / 2));
}

TEST_F(InetTest, StalledTransferFailsAfterTheReceiveTimeout) {
  // The fetch must fail instead of waiting out the stall. Bytes that did arrive show the failure
  // came after data was handed out, not at opening.
  setenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500", 1);  // long enough for a busy machine to start answering
  ConfiguratorControl(*server_, "choose", "vxsid=stall1&id=BSR-315-600");
  ConfiguratorControl(*server_, "fault", "vxsid=stall1&kind=stall&value=30");
  ReadAll r = Fetch(Url("/vexor/export/stall1.xml"), 1024);
  unsetenv("BRONDEL_INET_RECEIVE_TIMEOUT_MS");
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(r.lastReadOk);
  EXPECT_FALSE(r.bytes.empty());
}

TEST_F(InetTest, RedirectsAreFollowedOnlyToAllowedSchemes) {
  LocalServer local;
  const std::string blob = Url("/vexor/files/blob?bytes=5000");
  // The redirect leads to the configurator, a second server on another port, so following it means
  // connecting elsewhere.
  local.server().Get("/to-blob", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(blob); });
  local.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  // A redirect to itself must end in a failure to open rather than an endless chain of requests.
  local.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });

  ReadAll followed = Fetch(local.Base() + "/to-blob", 1024);
  ASSERT_TRUE(followed.opened);
  EXPECT_EQ(followed.bytes.size(), 5000u);
  EXPECT_TRUE(IsBlobPattern(followed.bytes));
  EXPECT_FALSE(Fetch(local.Base() + "/to-file", 1024).opened);
  EXPECT_FALSE(Fetch(local.Base() + "/loop", 1024).opened);
}

// The receiving thread is still busy when the handle closes: closing must end it, not wait for the end
// of the resource, and the next transfer must work.
TEST_F(InetTest, ClosingPartWayEndsTheTransfer) {
  HINTERNET session = InternetOpenA("http generic", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  // 4294967296 bytes is 2^32, one past what a 32-bit DWORD can count, so the body cannot finish
  // during the test. Only ten 1024-byte reads are taken before the handles close.
  HINTERNET file = InternetOpenUrlA(session, Url("/vexor/files/blob?bytes=4294967296").c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(file, nullptr);
  char buffer[1024];
  DWORD read = 0;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(InternetReadFile(file, buffer, sizeof buffer, &read));
  EXPECT_TRUE(InternetCloseHandle(file));
  EXPECT_TRUE(InternetCloseHandle(session));
  // A normal 3000-byte transfer right after the close shows the port still works.
  EXPECT_EQ(Fetch(Url("/vexor/files/blob?bytes=3000"), 1024).bytes.size(), 3000u);
}

TEST_F(InetTest, PreconfiguredAccessUsesTheProxyVariablesAndDirectIgnoresThem) {
  LocalServer proxy;
  std::string target, agent;
  proxy.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    target = req.target;
    agent = req.get_header_value("User-Agent");
    res.set_content("via proxy", "text/plain");
  });
  // Nothing listens on the target port, so only the proxy can answer. The direct fetch must fail
  // to open.
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/through";
  setenv("http_proxy", proxy.Base().c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  ReadAll viaProxy = Fetch(url, 1024, INTERNET_OPEN_TYPE_PRECONFIG);
  ReadAll direct = Fetch(url, 1024, INTERNET_OPEN_TYPE_DIRECT);
  unsetenv("http_proxy");
  EXPECT_EQ(viaProxy.bytes, "via proxy");
  // A request through a proxy carries the absolute address as its target, so the proxy sees the
  // whole url rather than "/through".
  EXPECT_EQ(target, url);
  EXPECT_EQ(agent, "http generic");
  EXPECT_FALSE(direct.opened);
}

}  // namespace
