// The Win32 seam's process-wide instance, clock, thread-local slots, WOW64 calls and the C
// runtime's narrow/wide conversion.
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_text.h"

// The instance is built on the first call and shared by all later callers. Initialising a
// function-local static is thread-safe since C++11, and callers in other files never meet an
// unbuilt object during start-up.
Platform& systemPlatform() {
  static SystemPlatform platform;
  return platform;
}

bool platformIsWindows() {
  return true;
}

int64_t SystemPlatform::calendarSeconds() {
  return static_cast<int64_t>(_time64(nullptr));
}

// Milliseconds since the system started, wrapping to 0 after about 49.7 days. Measure intervals by
// unsigned subtraction, which stays right across one wrap: 5 - 0xFFFFFFFB gives 10.
uint32_t SystemPlatform::tickCount() {
  return static_cast<uint32_t>(GetTickCount());
}

void SystemPlatform::sleepMs(uint32_t milliseconds) {
  Sleep(milliseconds);
}

namespace {

// An export of kernel32, or null on systems that lack it (the plain function type stands
// between FARPROC and the real signature).
void (*kernel32Function(const char* name))() {
  // GetModuleHandleW takes no reference on the module, so there is nothing to release here.
  HMODULE kernel32 = GetModuleHandleW(L"kernel32");
  return kernel32 ? reinterpret_cast<void (*)()>(GetProcAddress(kernel32, name)) : nullptr;
}

}  // namespace

FsWow64Functions SystemPlatform::wow64Functions() {
  FsWow64Functions functions;
  functions.isWow64Process = kernel32Function("IsWow64Process") != nullptr;
  functions.disableRedirection = kernel32Function("Wow64DisableWow64FsRedirection") != nullptr;
  return functions;
}

// A false return with *error at 0 means that wow64 was null or the export is absent; otherwise
// *error holds the Windows error code. *wow64 is written only on success.
bool SystemPlatform::isWow64Process(bool* wow64, uint32_t* error) {
  typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
  IsWow64ProcessFn query = reinterpret_cast<IsWow64ProcessFn>(kernel32Function("IsWow64Process"));
  if (error) *error = 0;
  if (!wow64 || !query) return false;
  BOOL answer = FALSE;
  if (!query(GetCurrentProcess(), &answer)) {
    if (error) *error = GetLastError();
    return false;
  }
  *wow64 = answer == TRUE;
  return true;
}

// Redirection is a per-thread setting, so this affects the calling thread alone. As in
// isWow64Process, false with *error at 0 means the export is absent.
bool SystemPlatform::disableWow64Redirection(uint32_t* error) {
  typedef BOOL(WINAPI * DisableFn)(PVOID*);
  DisableFn disable = reinterpret_cast<DisableFn>(kernel32Function("Wow64DisableWow64FsRedirection"));
  if (error) *error = 0;
  if (!disable) return false;
  PVOID previous = nullptr;  // not kept: redirection stays off for the thread's life
  if (disable(&previous) == TRUE) return true;
  if (error) *error = GetLastError();
  return false;
}

int SystemPlatform::tlsAlloc() {
  DWORD slot = TlsAlloc();
  // Slots are handed out as int with -1 for failure, so an index above 0x7FFFFFFF, which would
  // turn negative, is reported as a failure too.
  return (slot == TLS_OUT_OF_INDEXES || slot > 0x7FFFFFFF) ? -1 : static_cast<int>(slot);
}

void* SystemPlatform::tlsGet(int slot) {
  return slot < 0 ? nullptr : TlsGetValue(static_cast<DWORD>(slot));
}

bool SystemPlatform::tlsSet(int slot, void* value) {
  return slot >= 0 && TlsSetValue(static_cast<DWORD>(slot), value) != FALSE;
}

void SystemPlatform::tlsFree(int slot) {
  if (slot >= 0) TlsFree(static_cast<DWORD>(slot));
}

bool SystemPlatform::toNarrow(const char16_t* wide, std::string* narrow) {
  if (!wide || !narrow) return false;
  // With a null target wcstombs only measures: "abc" gives 3, the buffer gets 4 bytes for the
  // terminator, and 3 are assigned. The result is -1 when a character has no form in the C
  // runtime's current locale, and *narrow then keeps its old value.
  size_t length = wcstombs(nullptr, asWide(wide), 0);
  if (length == static_cast<size_t>(-1)) return false;
  std::vector<char> buffer(length + 1, 0);
  if (wcstombs(buffer.data(), asWide(wide), length + 1) == static_cast<size_t>(-1)) return false;
  narrow->assign(buffer.data(), length);
  return true;
}

bool SystemPlatform::toWide(const char* narrow, std::u16string* wide) {
  if (!narrow || !wide) return false;
  size_t length = mbstowcs(nullptr, narrow, 0);
  if (length == static_cast<size_t>(-1)) return false;
  std::vector<wchar_t> buffer(length + 1, 0);
  if (mbstowcs(buffer.data(), narrow, length + 1) == static_cast<size_t>(-1)) return false;
  wide->assign(asUtf16(buffer.data()), length);
  return true;
}
