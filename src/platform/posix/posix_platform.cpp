// The POSIX layer's process-wide instance, its clock, thread-local slots and text conversion.
#include <pthread.h>
#include <time.h>

#include <cerrno>

#include "platform/system_platform.h"
#include "platform/utf8_text.h"

// Built on the first call, which C++ makes thread-safe, and the same object is returned from then
// on.
Platform& systemPlatform() {
  static SystemPlatform platform;
  return platform;
}

bool platformIsWindows() {
  return false;
}

int64_t SystemPlatform::calendarSeconds() {
  return static_cast<int64_t>(time(nullptr));
}

// Read from the monotonic clock, so setting the system time does not move it. Subtract ticks as
// uint32_t to survive the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t SystemPlatform::tickCount() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps every 49.7 days, as GetTickCount does
}

void SystemPlatform::sleepMs(uint32_t milliseconds) {
  struct timespec left;
  left.tv_sec = static_cast<time_t>(milliseconds / 1000u);
  left.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
  // nanosleep writes the unslept remainder back into left, so a signal resumes the wait instead of
  // restarting it.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// There is no WOW64 here: neither call exists.
FsWow64Functions SystemPlatform::wow64Functions() {
  return FsWow64Functions();
}

bool SystemPlatform::isWow64Process(bool* wow64, uint32_t* error) {
  if (wow64) *wow64 = false;
  if (error) *error = 0;
  return false;
}

bool SystemPlatform::disableWow64Redirection(uint32_t* error) {
  if (error) *error = 0;
  return false;
}

// Slots are pthread keys carried as int; -1 means failure, and the other slot calls turn negative
// values away before pthreads sees them. With no destructor registered, a value is not freed when
// its thread ends.
int SystemPlatform::tlsAlloc() {
  pthread_key_t key;
  if (pthread_key_create(&key, nullptr) != 0) return -1;
  return static_cast<int>(key) < 0 ? -1 : static_cast<int>(key);
}

void* SystemPlatform::tlsGet(int slot) {
  return slot < 0 ? nullptr : pthread_getspecific(static_cast<pthread_key_t>(slot));
}

bool SystemPlatform::tlsSet(int slot, void* value) {
  return slot >= 0 && pthread_setspecific(static_cast<pthread_key_t>(slot), value) == 0;
}

void SystemPlatform::tlsFree(int slot) {
  if (slot >= 0) pthread_key_delete(static_cast<pthread_key_t>(slot));
}

bool SystemPlatform::toNarrow(const char16_t* wide, std::string* narrow) {
  return wide && narrow && utf16ToUtf8(wide, Utf8NameMapping::None, narrow);
}

// False means only a null argument; unlike in toNarrow, the conversion itself reports no failure
// here.
bool SystemPlatform::toWide(const char* narrow, std::u16string* wide) {
  if (!narrow || !wide) return false;
  *wide = utf8ToUtf16(narrow, Utf8NameMapping::None);
  return true;
}
