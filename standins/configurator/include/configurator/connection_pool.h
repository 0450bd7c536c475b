// The server's workers: one thread per connection being served, started as connections come, up to a limit.
// cpp-httplib's own pool has a fixed number of threads, and every connection holds one while it waits for its
// request line (up to the read time-out) or for its next request, so a few sockets that send half a request and
// wait held up every page.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace configurator {

class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}
  ~ConnectionPool() override { shutdown(); }

  // Runs fn on an idle thread, or on a new one while fewer than maxThreads run; beyond that it waits its turn.
  void enqueue(std::function<void()> fn) override;
  // Runs what is queued, then ends every thread.
  void shutdown() override;

 private:
  void Work();

  const std::size_t maxThreads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace configurator
