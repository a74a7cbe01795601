// The watch over the threads on which the host is called.
#include "host/standin/cclog/calling_thread.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

struct Watch {
  std::atomic<bool> running{false};  // read without the mutex on every entry
  std::mutex mutex;
  std::thread::id owner;
  uint64_t offences = 0;
  std::string first;
};

Watch& watch() {
  static Watch* w = new Watch;  // never destroyed: entries may run at process exit
  return *w;
}

}  // namespace

void hostCallingThreadWatchBegin() {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.owner = std::this_thread::get_id();
  w.offences = 0;
  w.first.clear();
  w.running = true;
}

uint64_t hostCallingThreadWatchEnd(std::string* first) {
  Watch& w = watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.running = false;
  if (first != nullptr) *first = w.first;
  return w.offences;
}

void hostCallingThreadEntered(const char* what) {
  Watch& w = watch();
  if (!w.running.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.running || std::this_thread::get_id() == w.owner) return;
  if (w.offences++ == 0) w.first = what != nullptr ? what : "?";
}
