// The named mutex of the native build: a lock file per name shared by every process.
#include "platform/posix/posix_mutex.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

#include "host/cclog.h"
#include "platform/posix/posix_mutex_files.h"
#include "platform/posix/posix_mutex_holdings.h"

namespace {

// Pause between attempts while another owner holds the mutex: short enough that a released
// mutex is taken up quickly, long enough not to spin.
constexpr std::chrono::milliseconds kPollInterval(2);

}  // namespace

AbstractMutex* createMutex(const char16_t* name) {
  if (name == nullptr) return nullptr;
  return new (std::nothrow) PosixMutex(mutexKernelName(name));
}

PosixMutex::PosixMutex(const std::u16string& kernelName) : creationError(0), createdNew(false) {
  // The lock file itself is made by the first wait; a mutex nobody waits on leaves nothing.
  std::string path;
  if (!mutexLockFilePath(kernelName, &path, &creationError)) return;
  struct stat st;
  createdNew = lstat(path.c_str(), &st) != 0;
  lockPath = path;
}

// Ownership lives in the process's holding table, not in this object, so closing the object
// leaves an owned mutex owned (as closing a handle leaves a kernel mutex owned).
PosixMutex::~PosixMutex() {}

int PosixMutex::release() {
  if (lockPath.empty()) return 0;
  return releaseMutex(lockPath) ? 1 : 0;
}

int32_t PosixMutex::acquire(uint32_t timeoutMs, int* error, bool* abandoned) {
  if (lockPath.empty()) {
    *error = creationError;
    return SYNC_WAIT_FAILED;
  }
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    switch (tryAcquireMutex(lockPath, error)) {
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
    std::this_thread::sleep_for(kPollInterval);
  }
}

int32_t PosixMutex::wait(uint32_t timeoutMs) {
  CcLogWrapper* log = getCcLogFs();
  int error = 0;
  bool abandoned = false;
  int32_t result = acquire(timeoutMs, &error, &abandoned);
  if (abandoned) log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
  if (result == SYNC_WAIT_FAILED) {
    log->traceMAX(__LINE__, __FILE__, "wait",
                  "Win32Mutex::wait(timeout = %d) - mutex failed with error code %d\n",
                  static_cast<int>(timeoutMs), error);
  }
  return result;
}

int32_t PosixMutex::wait() {
  CcLogWrapper* log = getCcLogFs();
  int error = 0;
  bool abandoned = false;
  int32_t result = acquire(SYNC_WAIT_INFINITE, &error, &abandoned);
  if (abandoned) log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
  if (result == SYNC_WAIT_FAILED) {
    log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - mutex failed with error code %d\n",
                  error);
  }
  return result;
}
