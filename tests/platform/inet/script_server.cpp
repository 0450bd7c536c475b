/*
 * Implements the scripted loopback server and its helpers. The constructor binds a listening
 * socket on a free loopback port and only then starts Serve on its own thread. Serve handles one
 * connection at a time: it reads up to the end of the headers, takes the target from the request
 * line and records it under the mutex. It then sends whatever the script returns, paced, and
 * closes the connection. The destructor sets stopping_ and connects to the listener itself so that
 * the blocking accept returns and Serve can end.
 */
#include "script_server.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketLength = socklen_t;
#endif

namespace inet_test {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
void CloseSocket(Socket s) { ::closesocket(s); }
struct Winsock {
  Winsock() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
};
// The function-local static runs WSAStartup once, on the first call from any thread, and C++ makes
// that first initialization thread-safe.
void StartSockets() { static Winsock winsock; }
#else
using Socket = int;
void CloseSocket(Socket s) { ::close(s); }
void StartSockets() {}
#endif

// A socket bound to 127.0.0.1 on a free port; its port in *port.
Socket BoundSocket(int* port) {
  StartSockets();
  Socket s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  SocketLength length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return s;
}

#ifdef MSG_NOSIGNAL
// Without this flag, a send to a client that has already closed could raise SIGPIPE and end the
// test process.
constexpr int kSendFlags = MSG_NOSIGNAL;  // a client that went is a failed send, not a signal
#else
constexpr int kSendFlags = 0;
#endif

// send may take fewer bytes than it is given, so this loops until all are out; an error or a zero
// return gives false, which ends the dripping in Serve.
bool SendAll(Socket s, const char* bytes, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    const int n = static_cast<int>(::send(s, bytes + sent, static_cast<int>(size - sent), kSendFlags));
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// The listener is kept as std::intptr_t, which can hold both a POSIX descriptor and a Windows
// SOCKET. The thread starts last because Serve reads port_ and listener_.
ScriptServer::ScriptServer(Script script, Pacing pacing) : script_(std::move(script)), pacing_(pacing) {
  const Socket s = BoundSocket(&port_);
  ::listen(s, 16);
  listener_ = static_cast<std::intptr_t>(s);
  thread_ = std::thread([this] { Serve(); });
}

ScriptServer::~ScriptServer() {
  // stopping_ must be set before the wake-up connect: Serve checks it right after accept returns,
  // so it closes this connection instead of answering it. Only after the join is the listener
  // closed.
  stopping_ = true;
  // Wake the accept with a connection of our own, then end.
  int ignored = 0;
  const Socket wake = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<unsigned short>(port_));
  ::connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address);
  (void)ignored;
  thread_.join();
  CloseSocket(wake);
  CloseSocket(static_cast<Socket>(listener_));
}

std::vector<std::string> ScriptServer::Targets() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return targets_;
}

void ScriptServer::Serve() {
  for (;;) {
    const Socket client = ::accept(static_cast<Socket>(listener_), nullptr, nullptr);
    if (stopping_) {
      CloseSocket(client);
      return;
    }
    std::string request;
    char buffer[4096];
    // The loop stops at the blank line, or when the client closes or fails; a request body is
    // never read.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = static_cast<int>(::recv(client, buffer, sizeof buffer, 0));
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // For example, "GET /blob?bytes=5 HTTP/1.1" has spaces at 3 and 17, so the target is substr(4,
    // 13), "/blob?bytes=5". A request line without two spaces records and scripts the empty
    // target.
    const std::size_t space = request.find(' ');
    const std::size_t end = request.find(' ', space + 1);
    const std::string target =
        space == std::string::npos || end == std::string::npos ? "" : request.substr(space + 1, end - space - 1);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      targets_.push_back(target);
    }
    const std::string response = script_(target);
    // With the default from (the largest size_t), whole is the entire response and the loop never
    // runs. With from = BodyOffset + 10, step 1 and a 5 s gap, the headers and ten body bytes go
    // at once, and each further byte comes 5 s after the last.
    const std::size_t whole = std::min(pacing_.from, response.size());
    bool open = SendAll(client, response.data(), whole);
    for (std::size_t at = whole; open && at < response.size() && !stopping_; at += pacing_.step) {
      std::this_thread::sleep_for(pacing_.gap);
      open = SendAll(client, response.data() + at, std::min(pacing_.step, response.size() - at));
    }
    CloseSocket(client);
  }
}

std::string Response(int status, const std::string& body, long long announced) {
  // A negative announced value means the real body size. Response(200, BlobPattern(500), 1000)
  // claims 1000 bytes but sends 500, so the client sees the body end early. The reason phrase is
  // only " OK" or " Error", chosen by status < 400.
  const long long length = announced >= 0 ? announced : static_cast<long long>(body.size());
  return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") +
         "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " + std::to_string(length) +
         "\r\n\r\n" + body;
}

std::size_t BodyOffset(const std::string& response) {
  const std::size_t end = response.find("\r\n\r\n");
  // The + 4 skips the "\r\n\r\n" itself. A response without a blank line yields its full size, so
  // pacing from there sends it all at once.
  return end == std::string::npos ? response.size() : end + 4;
}

int ClosedPort() {
  int port = 0;
  // The port is free once BoundSocket's socket is closed, so nothing is listening on it when this
  // returns.
  CloseSocket(BoundSocket(&port));
  return port;
}

void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
#endif
}

}  // namespace inet_test
