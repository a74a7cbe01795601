// Thin wrappers of the platform's time, pause and file operations, through currentPlatform().
#include "platform/platform_wrappers.h"

#include "platform/platform.h"

int64_t currentTimeSeconds() {
  return currentPlatform().calendarSeconds();
}

uint32_t tickCount() {
  return currentPlatform().tickCount();
}

void pauseMs(uint32_t milliseconds) {
  currentPlatform().sleepMs(milliseconds);
}

int removeFileW(const char16_t* path) {
  return currentPlatform().removeFile(path);
}

int renameFileW(const char16_t* from, const char16_t* to) {
  return currentPlatform().renameFile(from, to);
}
