// The named mutex of the native build: a lock file per name shared by every process of the
// machine, with the same observable behaviour as the Windows build's kernel mutex.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mutex.h"

class PosixMutex : public AbstractMutex {
 public:
  // Opens or creates the lock file of kernelName. A failure leaves the object without a lock
  // file; the waits then fail.
  explicit PosixMutex(const std::u16string& kernelName);

  int release() override;
  int32_t wait(uint32_t timeoutMs) override;
  int32_t wait() override;
  ~PosixMutex() override;

  // Whether the lock file was made by this object rather than found.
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
