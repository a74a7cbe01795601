// The named mutex of the Windows build: a kernel mutex.
#pragma once

#include <cstdint>

#include "platform/mutex.h"

class Win32Mutex : public AbstractMutex {
 public:
  // Creates or opens the kernel mutex kernelName (not initially owned). A failure leaves the
  // handle null; the waits then fail.
  explicit Win32Mutex(const char16_t* kernelName);

  int release() override;
  int32_t wait(uint32_t timeoutMs) override;
  int32_t wait() override;
  ~Win32Mutex() override;

  // Whether the creating call made a new mutex rather than opening an existing one.
  bool isCreatedNew() const { return createdNew; }

 private:
  Win32Mutex(const Win32Mutex&) = delete;
  Win32Mutex& operator=(const Win32Mutex&) = delete;

  void* handle;  // HANDLE of the mutex, or null
  bool createdNew;
};
