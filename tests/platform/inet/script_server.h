// A loopback HTTP server that answers each request with the bytes a test scripts for its target, sent as they
// are (a cut body, a wrong length, a redirect to anywhere), then closes the connection. Port 0, its own
// thread; it records the targets it was asked for and stops when it goes out of scope. Plain sockets, so that
// the same test runs against the POSIX and the Win32 side of the Internet port.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inet_test {

// How a response is sent: whole at once, or the bytes from `from` on `step` at a time with `gap` between (a
// server that drips its headers or its body). Dripping ends early when the client goes or the server stops.
struct Pacing {
  std::size_t from = static_cast<std::size_t>(-1);
  std::size_t step = 1;
  std::chrono::milliseconds gap{0};
};

class ScriptServer {
 public:
  // The raw response for a request target ("/path?query").
  using Script = std::function<std::string(const std::string& target)>;

  explicit ScriptServer(Script script, Pacing pacing = {});
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Targets() const;

 private:
  void Serve();

  Script script_;
  Pacing pacing_;
  std::intptr_t listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::thread thread_;
};

// A response with a status line, Content-Length and body; `announced` overrides the length it claims.
std::string Response(int status, const std::string& body, long long announced = -1);

// Where the header block of a response ends (its body begins).
std::size_t BodyOffset(const std::string& response);

// A loopback port on which nothing listens.
int ClosedPort();

// Sets or removes an environment variable of this process.
void SetVariable(const char* name, const char* value);

}  // namespace inet_test
