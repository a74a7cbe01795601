// A few threads that each run one function and are joined before the pool is gone: the pool of
// work that one operation spreads over the processors and collects again before it returns.
// Nothing outlives the operation that made the pool, so a caller that must start no lasting
// threads may use it.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

class ThreadPool {
 public:
  ThreadPool() = default;
  // Joins every thread still running.
  ~ThreadPool() { join(); }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Starts count threads, thread i running task(i). Answers how many were started: fewer than
  // count when the system refuses a thread (or memory runs out), those started running all the
  // same. A pool that holds threads joins them first.
  size_t start(size_t count, const std::function<void(size_t)>& task);
  // Waits for every thread to end; the pool may then be started again.
  void join();
  size_t size() const { return threads_.size(); }

 private:
  std::vector<std::thread> threads_;
};
