/*
 * Runs queued jobs on worker threads that are started on demand, up to maxThreads_. enqueue queues
 * a job under mutex_ and either wakes a waiting worker or starts a new one, which runs Work.
 * shutdown sets stopping_, wakes all and joins; because Work returns only when the queue is empty,
 * queued jobs still run first.
 */
#include "configurator/connection_pool.h"

#include <utility>

namespace configurator {

void ConnectionPool::enqueue(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(fn));
  if (idle_ >= jobs_.size() || threads_.size() >= maxThreads_) {
    wake_.notify_one();
    return;
  }
  threads_.emplace_back([this] { Work(); });
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void ConnectionPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    // The wait ends only on stopping_ or a job, so an empty queue here means stopping.
    if (jobs_.empty()) return;  // stopping, nothing left to do
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace configurator
