// The named mutex of the native build: a lock file per name in a folder that only the users
// sharing the mutex can write, with the same observable behaviour as the Windows build's kernel
// mutex.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mutex.h"
#include "platform/posix/posix_mutex_files.h"

class PosixMutex : public AbstractMutex {
 public:
  // The mutex of kernelName with its lock file in lockFolder (Windows form, checked by the caller)
  // or, when that is null, in the user's private lock root. The lock file is made by the first
  // wait, and so are the private folders. A name the system cannot hold, or a folder without a
  // native form, leaves the object without a lock place; the waits then fail.
  PosixMutex(const std::u16string& kernelName, const char16_t* lockFolder);

  int release() override;
  int32_t wait(uint32_t timeoutMs) override;
  int32_t wait() override;
  ~PosixMutex() override;

  // Whether no lock file of the name existed when the object was made (nobody owned the mutex
  // and it was not left abandoned).
  bool isCreatedNew() const { return createdNew; }

 private:
  PosixMutex(const PosixMutex&) = delete;
  PosixMutex& operator=(const PosixMutex&) = delete;

  // Makes and checks the private folders once; false, with refusal set, when one is refused.
  bool preparePlace(int* error);
  // Polls until acquired, failed, or timeoutMs (SYNC_WAIT_INFINITE: never) ran out; *error set
  // on failure.
  int32_t acquire(uint32_t timeoutMs, int* error, bool* abandoned);
  // The abandoned-mutex trace, and the refusal of a lock folder when the wait failed for it.
  void traceOutcome(int32_t result, bool abandoned);

  MutexLockPlace place;  // place.file empty when creation failed
  bool placeReady;       // the private folders were made and checked
  std::string refusal;   // the refusal line of a refused lock folder
  int creationError;     // errno value of the failed creation
  bool createdNew;
};
