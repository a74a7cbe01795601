// The named mutex of the Windows build: a kernel mutex.
#include "platform/win32/win32_mutex.h"

#include <windows.h>

#include <new>
#include <string>

#include "host/cclog.h"

// Wraps a kernel mutex shared by name: the factory derives the kernel name, the constructor
// creates or opens the mutex, and each successful wait is paired with a release on the same
// thread. A failed kernel call still yields an object, whose waits then fail.
AbstractMutex* createMutex(const char16_t* name) {
  if (name == nullptr) return nullptr;
  std::u16string kernelName = mutexKernelName(name);
  return new (std::nothrow) Win32Mutex(kernelName.c_str());
}

Win32Mutex::Win32Mutex(const char16_t* kernelName) : handle(nullptr), createdNew(false) {
  handle = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(kernelName));
  // Opening an existing mutex also succeeds, so only the last error tells the cases apart; read it
  // before any other call.
  createdNew = GetLastError() != ERROR_ALREADY_EXISTS;
}

Win32Mutex::~Win32Mutex() {
  if (handle != nullptr) CloseHandle(handle);
}

int Win32Mutex::release() {
  return ReleaseMutex(handle) ? 1 : 0;
}

int32_t Win32Mutex::wait(uint32_t timeoutMs) {
  // Fetched before the wait so that nothing disturbs the error code logged below.
  CcLogWrapper* log = getCcLogFs();
  DWORD outcome = WaitForSingleObject(handle, timeoutMs);
  if (outcome == WAIT_OBJECT_0) return SYNC_WAIT_OK;
  if (outcome == WAIT_TIMEOUT) return SYNC_WAIT_TIMEOUT;
  // The previous owner ended without releasing; this thread now owns the mutex and must release
  // it.
  if (outcome == WAIT_ABANDONED) {
    log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
    return SYNC_WAIT_OK;
  }
  log->traceMAX(__LINE__, __FILE__, "wait",
                "Win32Mutex::wait(timeout = %d) - mutex failed with error code %d\n",
                static_cast<int>(timeoutMs), static_cast<int>(GetLastError()));
  return SYNC_WAIT_FAILED;
}

int32_t Win32Mutex::wait() {
  CcLogWrapper* log = getCcLogFs();
  // No timeout branch is needed, since INFINITE never times out.
  DWORD outcome = WaitForSingleObject(handle, INFINITE);
  if (outcome == WAIT_OBJECT_0) return SYNC_WAIT_OK;
  if (outcome == WAIT_ABANDONED) {
    log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
    return SYNC_WAIT_OK;
  }
  log->traceMAX(__LINE__, __FILE__, "wait", "Win32Mutex::wait() - mutex failed with error code %d\n",
                static_cast<int>(GetLastError()));
  return SYNC_WAIT_FAILED;
}
