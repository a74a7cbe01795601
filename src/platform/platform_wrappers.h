// Thin wrappers of the platform's time, pause and file operations, through currentPlatform().
#pragma once

#include <cstdint>

// Calendar time in seconds since 1970-01-01 UTC.
int64_t currentTimeSeconds();
// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t tickCount();
// Pauses the calling thread.
void pauseMs(uint32_t milliseconds);
// 0 on success, otherwise an errno value.
int removeFileW(const char16_t* path);
int renameFileW(const char16_t* from, const char16_t* to);
