// The named mutex of the Windows build: a kernel mutex.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mutex.h"

class Win32Mutex : public AbstractMutex {
 public:
  // Creates or opens the kernel mutex kernelName (not initially owned), a new one with an access
  // list of the user and the administrators alone. A failure, or a mutex of that name that
  // another user created, leaves the handle null; the waits then fail (the latter with the
  // refusal's trace).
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

  // Writes the refusal of a mutex another user created, when there is one.
  void traceRefusal();

  void* handle;  // HANDLE of the mutex, or null
  bool createdNew;
  std::string refusal;  // the refusal line, when the mutex was refused
};
