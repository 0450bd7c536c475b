// The Internet port against a scripted loopback server: the same tests for the POSIX and the Win32 side.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "inet_fetch.h"
#include "platform/fault_switchboard.h"
#include "platform/inet.h"
#include "platform/win/error.h"
#include "script_server.h"

namespace {

using namespace inet;
using inet_test::BlobPattern;
using inet_test::Fetch;
using inet_test::ReadAll;
using inet_test::Response;
using inet_test::ScriptServer;

class InetLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "BRONDEL_INET_RECEIVE_TIMEOUT_MS"})
      inet_test::SetVariable(name, nullptr);
  }
};

TEST_F(InetLoopback, ReadsNeverExceedTheBufferAndDeliverEveryByteInOrder) {
  ScriptServer server([](const std::string& target) {
    return Response(200, BlobPattern(static_cast<std::size_t>(std::stoul(target.substr(target.find('=') + 1)))));
  });
  struct Case {
    std::size_t bytes;
    DWORD buffer;
  };
  for (const Case& c : {Case{0, 1024}, Case{1024, 1024}, Case{100003, 1000}, Case{1, 1}}) {
    SCOPED_TRACE("bytes=" + std::to_string(c.bytes) + " buffer=" + std::to_string(c.buffer));
    ReadAll r = Fetch(server.Base() + "/blob?bytes=" + std::to_string(c.bytes), c.buffer);
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.lastReadOk);
    EXPECT_LE(r.largestRead, c.buffer);
    EXPECT_EQ(r.bytes, BlobPattern(c.bytes));
  }
}

TEST_F(InetLoopback, ErrorStatusesAreContent) {
  ScriptServer server([](const std::string&) { return Response(500, "Internal Server Error"); });
  ReadAll r = Fetch(server.Base() + "/export.xml", 1024);
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.lastReadOk);
  EXPECT_EQ(r.bytes, "Internal Server Error");
}

TEST_F(InetLoopback, BodyShorterThanAnnouncedFailsAfterHandingOutWhatArrived) {
  ScriptServer server([](const std::string&) { return Response(200, BlobPattern(500), 1000); });
  ReadAll r = Fetch(server.Base() + "/cut", 128);
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(r.lastReadOk);
  EXPECT_EQ(r.bytes, BlobPattern(500));
}

TEST_F(InetLoopback, RedirectsAreFollowedOnlyToAllowedSchemes) {
  ScriptServer server([](const std::string& target) {
    if (target == "/to-blob") return std::string("HTTP/1.1 302 Found\r\nLocation: /blob\r\nContent-Length: 0\r\n\r\n");
    if (target == "/to-file")
      return std::string("HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n");
    return Response(200, BlobPattern(5000));
  });
  ReadAll followed = Fetch(server.Base() + "/to-blob", 1024);
  ASSERT_TRUE(followed.opened);
  EXPECT_EQ(followed.bytes, BlobPattern(5000));
  ReadAll toFile = Fetch(server.Base() + "/to-file", 1024);
  EXPECT_TRUE(!toFile.opened || toFile.bytes.empty()) << "a redirect to a file never reads the file";
}

// A redirect never leaves http: the ftp "server" (a plain listener) is never even connected to.
TEST_F(InetLoopback, RedirectToFtpIsRefused) {
  inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500");  // bounds a run that does connect
  std::atomic<int> connections{0};
  auto ftp = std::make_unique<ScriptServer>([&](const std::string&) {
    ++connections;
    return std::string();
  });
  const std::string location = "ftp://127.0.0.1:" + std::to_string(ftp->port()) + "/output.xml";
  ScriptServer server([&](const std::string&) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
  });
  HINTERNET session = InternetOpenA("http generic", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  HINTERNET file = InternetOpenUrlA(session, (server.Base() + "/export").c_str(), nullptr, 0, INTERNET_FLAG_NO_UI, 0);
  EXPECT_EQ(file, nullptr);
  if (file) InternetCloseHandle(file);
  InternetCloseHandle(session);
  ftp.reset();  // the listener has handled whatever connected
  inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", nullptr);
#ifndef _WIN32
  // The Win32 side refuses once WinINet has followed: it may have connected.
  EXPECT_EQ(connections, 0);
#endif
}

// Closing a handle from another thread ends the call waiting on it at once: a read of a body that drips, and
// the opening of an address whose headers drip (closing its session).
TEST_F(InetLoopback, CloseFromAnotherThreadEndsTheWaitingCall) {
  const std::string response = Response(200, BlobPattern(100000));
  for (bool headers : {false, true}) {
    SCOPED_TRACE(headers ? "opening" : "reading");
    ScriptServer server([&](const std::string&) { return response; },
                        {headers ? std::size_t{5} : inet_test::BodyOffset(response), 1, std::chrono::milliseconds(100)});
    HINTERNET session = InternetOpenA("http generic", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    std::atomic<HINTERNET> file{nullptr};
    std::atomic<bool> started{false};
    BOOL lastRead = 1;
    DWORD error = 0;
    std::thread caller([&] {
      started = true;
      HINTERNET opened = InternetOpenUrlA(session, (server.Base() + "/x").c_str(), nullptr, 0, INTERNET_FLAG_NO_UI, 0);
      if (!opened) {
        lastRead = 0;
        error = win::GetLastError();
        return;
      }
      file = opened;
      char buffer[1024];
      DWORD read = 0;
      while ((lastRead = InternetReadFile(opened, buffer, sizeof buffer, &read)) && read > 0) {
      }
      error = win::GetLastError();
    });
    while (!started || (!headers && file == nullptr)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the call wait
    if (!headers) {
      EXPECT_TRUE(InternetCloseHandle(file));
    }
    EXPECT_TRUE(InternetCloseHandle(session));
    caller.join();  // unclosed, the call would wait 10 s or more
    EXPECT_FALSE(lastRead);
    EXPECT_TRUE(error == ERROR_INTERNET_OPERATION_CANCELLED || error == win::ERROR_INVALID_HANDLE) << error;
  }
}

// A server that stops sending in the middle of the body: the read that waits for more fails with the time-out
// once nothing came for the receive time-out, after what did arrive was handed out. (Wine's WinINet waits on
// past its own time-out: the Win32 side keeps this promise itself.)
TEST_F(InetLoopback, NothingReceivedForTheReceiveTimeOutFailsTheRead) {
  const std::string response = Response(200, BlobPattern(1000));
  ScriptServer server([&](const std::string&) { return response; },
                      {inet_test::BodyOffset(response) + 10, 1, std::chrono::seconds(5)});
  inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500");
  HINTERNET session = InternetOpenA("http generic", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", nullptr);
  ASSERT_NE(session, nullptr);
  HINTERNET file = InternetOpenUrlA(session, (server.Base() + "/x").c_str(), nullptr, 0, INTERNET_FLAG_NO_UI, 0);
  ASSERT_NE(file, nullptr) << win::GetLastError();
  std::string received;
  char buffer[256];
  DWORD read = 0;
  BOOL lastRead = 0;
  while ((lastRead = InternetReadFile(file, buffer, sizeof buffer, &read)) && read > 0) received.append(buffer, read);
  const DWORD error = win::GetLastError();
  EXPECT_FALSE(lastRead);
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, error);
  EXPECT_EQ(BlobPattern(1000).substr(0, received.size()), received);
  EXPECT_GE(received.size(), 10u);
  EXPECT_TRUE(InternetCloseHandle(file));
  EXPECT_TRUE(InternetCloseHandle(session));
}

TEST_F(InetLoopback, OnlyHttpHttpsAndFtpAddressesOpen) {
  for (const char* url : {"file:///etc/hostname", "gopher://127.0.0.1:1/", "dict://127.0.0.1:1/x",
                          "telnet://127.0.0.1:1", "ldap://127.0.0.1:1/", "not an address", ""}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(Fetch(url, 1024).opened);
  }
}

TEST_F(InetLoopback, UnreachableServerFailsToOpen) {
  EXPECT_FALSE(Fetch("http://127.0.0.1:" + std::to_string(inet_test::ClosedPort()) + "/x", 1024).opened);
}

TEST(InetConnectedState, SwitchOverridesTheSystem) {
  const struct {
    const char* item;
    BOOL connected;
    DWORD flags;
  } cases[] = {
      {"inet.InternetGetConnectedState", false, INTERNET_CONNECTION_OFFLINE},
      {"inet.InternetGetConnectedState=offline", false, INTERNET_CONNECTION_OFFLINE},
      {"inet.InternetGetConnectedState=connected", true, INTERNET_CONNECTION_LAN},
      {"inet.InternetGetConnectedState=maybe", false, INTERNET_CONNECTION_OFFLINE},  // said on standard error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(faults::Set(c.item));
    DWORD flags = 0;
    EXPECT_EQ(c.connected, InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(c.flags, flags);
  }
  // A switch without "+" answers once; then the system does again, whatever it says, and a null flags
  // pointer is fine.
  ASSERT_TRUE(faults::Set("inet.InternetGetConnectedState=connected"));
  EXPECT_TRUE(InternetGetConnectedState(nullptr, 0));
  faults::ClearAll();
}

TEST(InetHandles, ForeignStaleAndWrongKindHandlesAreRefused) {
  char buffer[16];
  DWORD read = 7;
  EXPECT_FALSE(InternetReadFile(nullptr, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
  HINTERNET session = InternetOpenA("http generic", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  EXPECT_FALSE(InternetReadFile(session, buffer, sizeof buffer, &read));  // a session is not a file
  EXPECT_EQ(InternetOpenUrlA(buffer, "http://127.0.0.1/", nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(InternetCloseHandle(session));
  EXPECT_FALSE(InternetCloseHandle(session));  // already closed
  EXPECT_FALSE(InternetCloseHandle(nullptr));
  EXPECT_EQ(InternetOpenA("x", 42, nullptr, nullptr, 0), nullptr);  // unknown access type
}

}  // namespace
