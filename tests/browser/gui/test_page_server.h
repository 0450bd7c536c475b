// A web server on loopback for the browser's GUI tests: serves test pages whose script calls back to the
// server, so a test knows the page really ran in the browser, and records every request it gets.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace browser_test {

class TestPageServer {
 public:
  TestPageServer();  // listening on 127.0.0.1 on a free port when it returns
  ~TestPageServer();
  TestPageServer(const TestPageServer&) = delete;
  TestPageServer& operator=(const TestPageServer&) = delete;

  std::string Url(const std::string& path) const;

  // Serves html at path; with delay, the answer comes only after it (the waiting page's time on screen).
  void AddPage(const std::string& path, const std::string& html,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0));

  // Serves body at path as it stands, with its content type and further headers (a file, an attachment).
  void AddResponse(const std::string& path, const std::string& body, const std::string& contentType,
                   const std::map<std::string, std::string>& headers = {});

  // Waits until a request for path has arrived whose query has every parameter of `required`; false after
  // timeout.
  bool WaitForRequest(const std::string& path, std::chrono::seconds timeout,
                      const std::map<std::string, std::string>& required = {});
  int RequestCount(const std::string& path) const;
  // Every request seen so far, one "path?k=v&..." per line, for failure messages.
  std::string Seen() const;

  // A page whose script reports its view size to /ran once it has loaded and to /resized after every size
  // change, then runs extraScript.
  static std::string ReportingPage(const std::string& heading, const std::string& extraScript = "");

 private:
  struct Request {
    std::string path;
    std::map<std::string, std::string> params;
  };
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Request> requests_;
};

}  // namespace browser_test
