// The configurator a person runs on loopback against the rest of the machine: control routes only with the
// token it printed, a log that cannot drive the terminal, pages served while other sockets dawdle, and bodies
// refused by their declared length before they are read.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <signal.h>
#include <string>
#include <vector>

#include "test_common/child_process.h"
#include "test_common/configurator_process.h"
#include "test_common/http_client.h"
#include "test_common/paths.h"

namespace {

using test_common::ConfiguratorControl;
using test_common::ConfiguratorProcess;
using test_common::HttpPost;

// A client's patience: today's server made a page wait 5 s and more behind dawdling sockets.
constexpr std::chrono::milliseconds kPatience{3000};

int Connect(int port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (sock >= 0 && ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return sock;
  if (sock >= 0) ::close(sock);
  return -1;
}

struct RawAnswer {
  std::string text;
  bool closed = false;  // the server closed the connection within the time
};

// Sends `request` on a new connection and reads until the server closes it or `wait` has passed.
RawAnswer Exchange(int port, const std::string& request, std::chrono::milliseconds wait = kPatience) {
  RawAnswer answer;
  const int sock = Connect(port);
  if (sock < 0) return answer;
  if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    ::close(sock);
    return answer;
  }
  const auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd ready{sock, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
    if (n <= 0) {
      answer.closed = true;
      break;
    }
    answer.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(sock);
  return answer;
}

std::string Page(int port) {
  return Exchange(port, "GET /vexor?action=ljudprog&vxsid=g1&diameter=315 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").text;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server_.port(), 0) << server_.error(); }
  ConfiguratorProcess server_;
};

TEST_F(GuardTest, ControlRoutesNeedTheTokenItPrinted) {
  ASSERT_EQ(server_.token().size(), 32u) << "128 random bits in hexadecimal";
  ConfiguratorProcess second;
  EXPECT_NE(second.token(), server_.token()) << "a new token at every start";

  const std::string url = server_.Base() + "/control/choose";
  const std::string form = "vxsid=t1&id=BSR-315-600";
  struct Case {
    const char* what;
    std::vector<std::string> headers;
    std::string form;
  } refused[] = {
      {"no token", {}, form},
      {"a cross-site form post", {"Origin: http://example.com", "Content-Type: application/x-www-form-urlencoded"}, form},
      {"another start's token", {"X-Control-Token: " + second.token()}, form},
      {"the token cut short", {"X-Control-Token: " + server_.token().substr(0, 31)}, form},
      {"the token as a form field", {}, form + "&token=" + server_.token()},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const test_common::HttpResult result = HttpPost(url, c.form, "", c.headers);
    EXPECT_EQ(result.status, 403);
    EXPECT_NE(result.body.find("X-Control-Token"), std::string::npos) << result.body;
  }
  // Nothing was chosen: the export still says so.
  EXPECT_NE(test_common::HttpGet(server_.Base() + "/vexor/export/t1.xml").body.find("No silencer has been chosen"),
            std::string::npos);
  EXPECT_EQ(ConfiguratorControl(server_, "choose", form).status, 200);
  EXPECT_NE(test_common::HttpGet(server_.Base() + "/vexor/export/t1.xml").body.find("<ID>BSR-315-600</ID>"),
            std::string::npos);
  // The pages themselves need no token.
  EXPECT_TRUE(StartsWith(Page(server_.port()), "HTTP/1.1 200"));
}

TEST_F(GuardTest, PagesAnswerWhileFiftySocketsDawdle) {
  std::vector<int> dawdlers;
  for (int i = 0; i < 50; ++i) {
    const int sock = Connect(server_.port());
    ASSERT_GE(sock, 0);
    ASSERT_EQ(::send(sock, "GET /vex", 8, MSG_NOSIGNAL), 8);  // half a request line, then nothing
    dawdlers.push_back(sock);
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(StartsWith(Page(server_.port()), "HTTP/1.1 200")) << "page " << i;
  for (int sock : dawdlers) ::close(sock);
}

// The body is refused by its declared length: the answer comes although the client sends none of it, and the
// connection closes instead of reading the body as the next request.
TEST_F(GuardTest, AnOversizedFormIsRefusedBeforeItsBodyIsRead) {
  const RawAnswer answer = Exchange(server_.port(),
                                    "POST /vexor/choose HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 104857600\r\n\r\n");
  EXPECT_TRUE(StartsWith(answer.text, "HTTP/1.1 413")) << answer.text;
  EXPECT_TRUE(answer.closed);
  // A client that asks first is told before it sends anything.
  const RawAnswer asked = Exchange(server_.port(),
                                   "POST /control/fault HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                                   "Content-Length: 104857600\r\n\r\n");
  EXPECT_TRUE(StartsWith(asked.text, "HTTP/1.1 413")) << asked.text;
  // A form of ordinary size still works.
  EXPECT_EQ(HttpPost(server_.Base() + "/vexor/choose", "vxsid=t2&id=BSR-315-600").status, 200);
}

TEST(ConfiguratorLog, ControlCharactersOfARequestAreEscaped) {
  test_common::ChildProcess server(test_common::ProgramPath("configurator"), {"--port", "0"});
  ASSERT_TRUE(server.started()) << server.startError();
  const std::string marker = "listening on http://127.0.0.1:";
  ASSERT_TRUE(server.ReadOutputUntil([&](const std::string& text) { return text.find("/vexor\n") != std::string::npos; },
                                     std::chrono::seconds(30)))
      << server.output();
  const int port = std::atoi(server.output().c_str() + server.output().find(marker) + marker.size());
  // An ESC sequence that would turn the terminal red, raw in the request line and %-encoded, and a C1 control.
  Exchange(port, "GET /vexor\x1b[31mraw HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  Exchange(port, "GET /vexor%1B]0;title%07%C2%9B HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const test_common::ProgramRun run = server.Stop(SIGTERM);
  EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << "an ESC byte reached the terminal";
  EXPECT_EQ(run.errors.find('\x07'), std::string::npos);
  EXPECT_EQ(run.errors.find("\xC2\x9B"), std::string::npos);
  EXPECT_NE(run.errors.find("GET /vexor\\x1b[31mraw 404"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("GET /vexor\\x1b]0;title\\x07\\x9b 404"), std::string::npos) << run.errors;
}

}  // namespace
