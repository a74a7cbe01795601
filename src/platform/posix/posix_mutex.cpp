// The named mutex of the native build: a lock file per name in a folder closed to other users.
#include "platform/posix/posix_mutex.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

#include "host/failure_messages.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "platform/platform.h"
#include "platform/posix/posix_mutex_holdings.h"
#include "platform/stop_request.h"

namespace {

// Pause between attempts while another owner holds the mutex: short enough that a released
// mutex is taken up quickly, long enough not to spin.
constexpr std::chrono::milliseconds POLL_INTERVAL(2);

}  // namespace

AbstractMutex* createMutex(const char16_t* name, const char16_t* lockFolder) {
  if (name == nullptr) return nullptr;
  return new (std::nothrow) PosixMutex(mutexKernelName(name), lockFolder);
}

PosixMutex::PosixMutex(const std::u16string& kernelName, const char16_t* lockFolder)
    : placeReady(false), creationError(0), createdNew(false) {
  std::string folder;
  if (lockFolder != nullptr && !currentPlatform().nativePath(lockFolder, &folder)) {
    creationError = ENOENT;  // the folder has no native form: no place for the lock file
    return;
  }
  // The lock file itself is made by the first wait; a mutex nobody waits on leaves nothing.
  MutexLockPlace found;
  if (!mutexLockPlace(kernelName, folder, &found, &creationError)) return;
  struct stat st;
  createdNew = lstat(found.file.c_str(), &st) != 0;
  place = found;
  placeReady = place.folders.empty();
}

// Ownership lives in the process's holding table, not in this object, so closing the object
// leaves an owned mutex owned (as closing a handle leaves a kernel mutex owned).
PosixMutex::~PosixMutex() {}

int PosixMutex::release() {
  if (place.file.empty()) return 0;
  return releaseMutex(place.file) ? 1 : 0;
}

bool PosixMutex::preparePlace(int* error) {
  if (placeReady) return true;
  std::string refused;
  FsFolderCheck check;
  if (prepareMutexFolders(place, &refused, &check) != FsFolderProblem::None) {
    std::string where;
    if (check.problem == FsFolderProblem::AncestorUnsafe ||
        check.problem == FsFolderProblem::AncestorOthersCanWrite)
      currentPlatform().toNarrow(check.where.c_str(), &where);
    refusal = folderRefusalLine(std::string(FS_LOCK_REFUSAL) + " folder", refused, check.problem, where);
    *error = EACCES;
    return false;
  }
  placeReady = true;
  return true;
}

int32_t PosixMutex::acquire(uint32_t timeoutMs, int* error, bool* abandoned) {
  if (place.file.empty()) {
    *error = creationError;
    return SYNC_WAIT_FAILED;
  }
  if (!preparePlace(error)) return SYNC_WAIT_FAILED;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    switch (tryAcquireMutex(place, error)) {
      case MutexAttempt::Acquired:
        return SYNC_WAIT_OK;
      case MutexAttempt::Abandoned:
        *abandoned = true;
        return SYNC_WAIT_OK;
      case MutexAttempt::Failed:
        return SYNC_WAIT_FAILED;
      case MutexAttempt::Busy:
        break;
    }
    auto waited = std::chrono::steady_clock::now() - start;
    if (timeoutMs != SYNC_WAIT_INFINITE && waited >= std::chrono::milliseconds(timeoutMs)) {
      return SYNC_WAIT_TIMEOUT;
    }
    // A stop request of the host ends a timed wait as its time-out does.
    if (timeoutMs != SYNC_WAIT_INFINITE && stopRequested()) return SYNC_WAIT_TIMEOUT;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
}

void PosixMutex::traceOutcome(int32_t result, bool abandoned) {
  CcLogWrapper* log = getCcLogFs();
  if (abandoned) FS_TRACE(log, MAX, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
  if (result == SYNC_WAIT_FAILED && !refusal.empty())
    FS_TRACE(log, MAX, "wait", FS_MSG_MUTEX_REFUSED, refusal.c_str());
}

int32_t PosixMutex::wait(uint32_t timeoutMs) {
  int error = 0;
  bool abandoned = false;
  int32_t result = acquire(timeoutMs, &error, &abandoned);
  traceOutcome(result, abandoned);
  if (result == SYNC_WAIT_FAILED) {
    FS_TRACE(getCcLogFs(), MAX, "wait", FS_MSG_MUTEX_TIMED_WAIT_FAILED, static_cast<int>(timeoutMs), error);
  }
  return result;
}

int32_t PosixMutex::wait() {
  int error = 0;
  bool abandoned = false;
  int32_t result = acquire(SYNC_WAIT_INFINITE, &error, &abandoned);
  traceOutcome(result, abandoned);
  if (result == SYNC_WAIT_FAILED) {
    FS_TRACE(getCcLogFs(), MAX, "wait", FS_MSG_MUTEX_WAIT_FAILED, error);
  }
  return result;
}
