/*
 * Runs an httplib server on its own thread, bound to a free loopback port, and keeps a list of
 * every request it answers so that tests can wait for them. The logger fills requests_ under
 * mutex_ and wakes arrived_; WaitForRequest, Seen and RequestCount read the same list under the
 * same mutex. Routes are registered with Get, here for the callback paths and in AddPage and
 * AddResponse for the pages.
 */
#include "test_page_server.h"

#include <httplib.h>

namespace browser_test {

TestPageServer::TestPageServer() : server_(std::make_unique<httplib::Server>()) {
  server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    Request seen;
    seen.path = req.path;
    // httplib's params can hold a key twice; copying into a std::map keeps the last value, so
    // "/step?n=1&n=2" is recorded with n=2.
    for (const auto& [key, value] : req.params) seen.params[key] = value;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(std::move(seen));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    arrived_.notify_all();
  });
  // The page's callback; the answer itself is of no interest.
  for (const char* path : {"/ran", "/resized", "/step"}) {
    server_->Get(path, [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  }
  // Url builds every address from port_, so it must be set before any page is requested.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Bound and listening already: connections wait in the backlog until the thread accepts them.
}

TestPageServer::~TestPageServer() {
  // stop makes listen_after_bind return, which is what lets the join below end.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestPageServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestPageServer::AddPage(const std::string& path, const std::string& html, std::chrono::milliseconds delay) {
  // The html and delay are captured by value, so the handler does not depend on the caller's
  // strings.
  server_->Get(path, [html, delay](const httplib::Request&, httplib::Response& res) {
    // The sleep holds only the worker thread answering this request.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    res.set_content(html, "text/html; charset=utf-8");
  });
}

void TestPageServer::AddResponse(const std::string& path, const std::string& body, const std::string& contentType,
                                 const std::map<std::string, std::string>& headers) {
  server_->Get(path, [body, contentType, headers](const httplib::Request&, httplib::Response& res) {
    for (const auto& [name, value] : headers) res.set_header(name, value);
    res.set_content(body, contentType);
  });
}

bool TestPageServer::WaitForRequest(const std::string& path, std::chrono::seconds timeout,
                                    const std::map<std::string, std::string>& required) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Scans the whole list from the start, so a request that arrived before the call also counts.
  // Required {n: "2", focus: "second"} matches "/step?n=2&focus=second" but not
  // "/step?n=2&left=page"; an empty map matches any request for path.
  const auto found = [&] {
    for (const Request& r : requests_) {
      if (r.path != path) continue;
      bool matches = true;
      for (const auto& [key, value] : required) {
        const auto it = r.params.find(key);
        matches = matches && it != r.params.end() && it->second == value;
      }
      if (matches) return true;
    }
    return false;
  };
  // The predicate is checked before waiting and after each wake-up, and its value is the result at
  // timeout.
  return arrived_.wait_for(lock, timeout, found);
}

std::string TestPageServer::Seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string seen;
  for (const Request& r : requests_) {
    seen += r.path;
    // The first parameter follows '?' and the rest follow '&', in the map's key order rather than
    // the query's.
    char separator = '?';
    for (const auto& [key, value] : r.params) {
      seen += separator + key + "=" + value;
      separator = '&';
    }
    seen += "\n";
  }
  return seen;
}

int TestPageServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (const Request& r : requests_) count += r.path == path ? 1 : 0;
  return count;
}

// heading and extraScript go in as they stand; extraScript runs only once the fetch of /ran has
// been answered.
std::string TestPageServer::ReportingPage(const std::string& heading, const std::string& extraScript) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>test page</title></head>"
         "<body style=\"background:#dfe9f7;font-family:sans-serif\"><h1>" + heading + "</h1><p id=\"size\"></p>"
         "<script>\n"
         "document.getElementById('size').textContent = innerWidth + ' x ' + innerHeight;\n"
         "addEventListener('resize', function () {\n"
         "  fetch('/resized?width=' + innerWidth + '&height=' + innerHeight);\n"
         "});\n"
         "fetch('/ran?width=' + innerWidth + '&height=' + innerHeight).then(function () {\n" + extraScript +
         "\n});\n</script></body></html>";
}

}  // namespace browser_test
