// A small pool of worker threads for work that one call of the plug-in splits up: the threads
// are started by the constructor and joined by the destructor, so that none outlives the call
// that made the pool (the plug-in starts no thread that runs between the host's calls).
//
// Tasks run in the order they were submitted, each on one worker. A task must not throw.
// When the system cannot start a thread the pool has fewer workers, possibly none; the caller
// then does the work itself (submit answers false).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
 public:
  // Starts up to threads workers; each runs threadStart (when given) once before its first task,
  // to set the thread up as the caller's rules ask.
  explicit ThreadPool(unsigned threads, std::function<void()> threadStart = {});
  // Runs the tasks still queued, then joins every worker.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // How many workers run.
  unsigned workers() const { return unsigned(threads_.size()); }
  // Queues task for a worker; false (task not queued) when the pool has no worker.
  bool submit(std::function<void()> task);
  // Waits until every task submitted so far has run.
  void wait();

 private:
  void work(const std::function<void()>& threadStart);

  std::mutex mutex_;
  std::condition_variable queued_;  // a task was queued, or the pool stops
  std::condition_variable idle_;    // a task ended
  std::deque<std::function<void()>> tasks_;
  size_t running_ = 0;  // tasks taken and not yet ended
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
