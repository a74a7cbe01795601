// The pool of threads of one operation.
#include "base/thread_pool.h"

#include <new>
#include <system_error>

size_t ThreadPool::start(size_t count, const std::function<void(size_t)>& task) {
  join();
  // The refusals of the system and of memory are answers here, not exceptions: the caller does
  // with the threads it got.
  try {
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) threads_.emplace_back(task, i);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return threads_.size();
}

void ThreadPool::join() {
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
  threads_.clear();
}
