// The native build's record of the named mutexes this process owns.
#include "platform/posix/posix_mutex_holdings.h"

#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/posix/posix_mutex_files.h"

namespace {

// Windows refuses to count a mutex's ownership beyond this.
constexpr uint32_t MAX_RECURSION = 0x7FFFFFFF;

struct Holding {
  std::thread::id owner;
  uint32_t count;
  int fd;  // the lock file, flock()ed exclusively
};

// The held mutexes of the process by lock file path. Created once and never destroyed, so that
// threads ending during process exit still find it.
struct HoldingTable {
  std::mutex guard;
  std::map<std::string, Holding> held;
};

HoldingTable& holdings();

// fork() copies the table and the locked descriptors into the child, whose forking thread has
// the same thread id as its parent's: without these handlers the child would take itself for
// the owner and be inside together with its parent. The table is kept locked across fork() so
// that the child never starts with a copy another thread was changing.
void lockHoldingsBeforeFork() {
  holdings().guard.lock();
}

void unlockHoldingsInParent() {
  holdings().guard.unlock();
}

// A child process owns none of its parent's mutexes, as a child process on Windows owns none of
// its parent's. Its copies of the descriptors are closed, never unlocked: a flock() belongs to
// the open file shared with the parent, which an unlock would release under the parent.
void forgetHoldingsInChild() {
  HoldingTable& table = holdings();
  for (auto& entry : table.held) ::close(entry.second.fd);
  table.held.clear();
  table.guard.unlock();
}

HoldingTable& holdings() {
  static HoldingTable* table = [] {
    HoldingTable* made = new HoldingTable;
    pthread_atfork(lockHoldingsBeforeFork, unlockHoldingsInParent, forgetHoldingsInChild);
    return made;
  }();
  return *table;
}

// Unlocks every mutex the ending thread still owns, leaving the owner note in the file so that
// the next owner learns that it was abandoned.
void abandonThreadHoldings(std::thread::id thread) {
  HoldingTable& table = holdings();
  std::lock_guard<std::mutex> lock(table.guard);
  for (auto it = table.held.begin(); it != table.held.end();) {
    if (it->second.owner == thread) {
      flock(it->second.fd, LOCK_UN);
      ::close(it->second.fd);
      it = table.held.erase(it);
    } else {
      ++it;
    }
  }
}

// Armed on a thread's first acquisition; its destructor runs when the thread ends.
struct ThreadExitWatch {
  bool armed = false;
  ~ThreadExitWatch() {
    if (armed) abandonThreadHoldings(std::this_thread::get_id());
  }
};

thread_local ThreadExitWatch exitWatch;

// lockCurrentFile's answer when another owner holds the lock.
constexpr int LOCK_BUSY = -2;

// Opens and locks the lock file of place without waiting: the locked descriptor, LOCK_BUSY, or -1
// with *error set. A file removed by its releaser between our open and our lock is not the
// mutex any more; the attempt is then made again on the file now under the name.
int lockCurrentFile(const MutexLockPlace& place, int* error) {
  const std::string& lockPath = place.file;
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool created = false;
    int fd = openMutexLockFile(place, &created);
    if (fd < 0) {
      *error = errno;
      return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK || e == EINTR) return LOCK_BUSY;
      *error = e;
      return -1;
    }
    if (lockedFileIsCurrent(fd, lockPath)) return fd;
    ::close(fd);
  }
  return LOCK_BUSY;
}

}  // namespace

MutexAttempt tryAcquireMutex(const MutexLockPlace& place, int* error) {
  const std::string& lockPath = place.file;
  HoldingTable& table = holdings();
  std::lock_guard<std::mutex> lock(table.guard);
  std::thread::id me = std::this_thread::get_id();
  auto it = table.held.find(lockPath);
  if (it != table.held.end()) {
    if (it->second.owner != me) return MutexAttempt::Busy;
    if (it->second.count >= MAX_RECURSION) {
      *error = EOVERFLOW;
      return MutexAttempt::Failed;
    }
    ++it->second.count;
    return MutexAttempt::Acquired;
  }
  int fd = lockCurrentFile(place, error);
  if (fd == LOCK_BUSY) return MutexAttempt::Busy;
  if (fd < 0) return MutexAttempt::Failed;
  bool abandoned = mutexOwnerNoted(fd);
  noteMutexOwner(fd);
  table.held[lockPath] = Holding{me, 1, fd};
  exitWatch.armed = true;
  return abandoned ? MutexAttempt::Abandoned : MutexAttempt::Acquired;
}

bool releaseMutex(const std::string& lockPath) {
  HoldingTable& table = holdings();
  std::lock_guard<std::mutex> lock(table.guard);
  auto it = table.held.find(lockPath);
  if (it == table.held.end() || it->second.owner != std::this_thread::get_id()) return false;
  if (--it->second.count > 0) return true;
  removeMutexLockFile(it->second.fd, lockPath);
  flock(it->second.fd, LOCK_UN);
  ::close(it->second.fd);
  table.held.erase(it);
  return true;
}
