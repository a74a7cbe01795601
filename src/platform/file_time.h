// FILETIME arithmetic: 100-nanosecond intervals since 1601-01-01 UTC against calendar seconds.
#pragma once

#include <cstdint>

// The FILETIME of 1970-01-01 00:00:00 UTC.
constexpr uint64_t FS_FILETIME_UNIX_EPOCH = 116444736000000000ULL;

// The FILETIME of seconds + nanoseconds after 1970 (seconds may be negative); 0 for instants
// before 1601 and the largest value for those past the end of the 64-bit range.
uint64_t unixTimeToFileTime(int64_t seconds, uint32_t nanoseconds);

// Calendar seconds of a FILETIME, truncated toward zero.
int64_t fileTimeToUnixSeconds(uint64_t fileTime);
