// The named mutex of the native build: a lock file per name shared by every process of the
// machine, with the same observable behaviour as the Windows build's kernel mutex.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mutex.h"

class PosixMutex : public AbstractMutex {
 public:
  // The mutex of kernelName; its lock file is made by the first wait. A name the system cannot
  // hold, or a lock directory that cannot be made, leaves the object without a lock path; the
  // waits then fail.
  explicit PosixMutex(const std::u16string& kernelName);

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

  // Polls until acquired, failed, or timeoutMs (SYNC_WAIT_INFINITE: never) ran out; *error set
  // on failure.
  int32_t acquire(uint32_t timeoutMs, int* error, bool* abandoned);

  std::string lockPath;  // empty when creation failed
  int creationError;     // errno value of the failed creation
  bool createdNew;
};
