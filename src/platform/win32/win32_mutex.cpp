// The named mutex of the Windows build: a kernel mutex closed to other users.
#include "platform/win32/win32_mutex.h"

#include <aclapi.h>
#include <windows.h>

#include <new>
#include <string>

#include "host/failure_messages.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "platform/folder_check.h"
#include "platform/stop_request.h"
#include "platform/win32/win32_security.h"

namespace {

// Whether the mutex was created by an account the caller trusts: one made first by another
// user could be held by that user for ever.
bool trustedOwner(HANDLE mutex) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  TrustedAccounts trusted;
  bool ok = trusted.trusts(owner);
  LocalFree(descriptor);
  return ok;
}

}  // namespace

// The lock folder of the native build has no counterpart here: the kernel mutex's own access
// list keeps other users out.
AbstractMutex* createMutex(const char16_t* name, const char16_t*) {
  if (name == nullptr) return nullptr;
  std::u16string kernelName = mutexKernelName(name);
  return new (std::nothrow) Win32Mutex(kernelName.c_str());
}

Win32Mutex::Win32Mutex(const char16_t* kernelName) : handle(nullptr), createdNew(false) {
  // Only the user and the administrators may open it.
  PrivateSecurity security(nullptr, MUTEX_ALL_ACCESS, 0);
  HANDLE made = CreateMutexW(security.attributes(), FALSE, reinterpret_cast<const wchar_t*>(kernelName));
  createdNew = GetLastError() != ERROR_ALREADY_EXISTS;
  if (made != nullptr && !createdNew && !trustedOwner(made)) {
    CloseHandle(made);
    made = nullptr;
    std::string narrow;
    for (const char16_t* unit = kernelName; *unit != 0; ++unit) narrow += *unit < 0x80 ? char(*unit) : '?';
    refusal = folderRefusalLine(FS_LOCK_REFUSAL, narrow, FsFolderProblem::ForeignOwner, std::string());
  }
  handle = made;
}

Win32Mutex::~Win32Mutex() {
  if (handle != nullptr) CloseHandle(handle);
}

int Win32Mutex::release() {
  return ReleaseMutex(handle) ? 1 : 0;
}

void Win32Mutex::traceRefusal() {
  if (!refusal.empty()) FS_TRACE(getCcLogFs(), MAX, "wait", FS_MSG_MUTEX_REFUSED, refusal.c_str());
}

namespace {

// The longest slice of a timed wait between two looks for a stop request.
constexpr DWORD STOP_CHECK_MS = 100;

// WaitForSingleObject in slices, so that a stop request of the host ends the wait as its
// time-out does.
DWORD waitUnlessStopped(HANDLE handle, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD waited = GetTickCount() - start;
    DWORD left = timeoutMs == INFINITE ? INFINITE : (waited >= timeoutMs ? 0 : timeoutMs - waited);
    DWORD slice = left < STOP_CHECK_MS ? left : STOP_CHECK_MS;
    DWORD outcome = WaitForSingleObject(handle, slice);
    if (outcome != WAIT_TIMEOUT || slice == left || stopRequested()) return outcome;
  }
}

}  // namespace

int32_t Win32Mutex::wait(uint32_t timeoutMs) {
  CcLogWrapper* log = getCcLogFs();
  DWORD outcome = waitUnlessStopped(handle, timeoutMs);
  if (outcome == WAIT_OBJECT_0) return SYNC_WAIT_OK;
  if (outcome == WAIT_TIMEOUT) return SYNC_WAIT_TIMEOUT;
  if (outcome == WAIT_ABANDONED) {
    FS_TRACE(log, MAX, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
    return SYNC_WAIT_OK;
  }
  traceRefusal();
  FS_TRACE(log, MAX, "wait", FS_MSG_MUTEX_TIMED_WAIT_FAILED, static_cast<int>(timeoutMs),
           static_cast<int>(GetLastError()));
  return SYNC_WAIT_FAILED;
}

int32_t Win32Mutex::wait() {
  CcLogWrapper* log = getCcLogFs();
  DWORD outcome = WaitForSingleObject(handle, INFINITE);
  if (outcome == WAIT_OBJECT_0) return SYNC_WAIT_OK;
  if (outcome == WAIT_ABANDONED) {
    FS_TRACE(log, MAX, "wait", "Win32Mutex::wait() - get WAIT_ABANDONED\n");
    return SYNC_WAIT_OK;
  }
  traceRefusal();
  FS_TRACE(log, MAX, "wait", FS_MSG_MUTEX_WAIT_FAILED, static_cast<int>(GetLastError()));
  return SYNC_WAIT_FAILED;
}
