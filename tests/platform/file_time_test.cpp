// FILETIME against calendar seconds: the epoch, sub-second parts, and both ends of the range.
#include "platform/file_time.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion between Unix seconds with nanoseconds and FILETIME, which counts 100 ns
// ticks from 1601, by a table one way and single values the other.
struct TimeCase {
  int64_t seconds;
  uint32_t nanoseconds;
  uint64_t fileTime;
};

// 999999999 ns gives 9999999 ticks, the rest being dropped. Times before 1601 clamp to 0, and too
// large ones to UINT64_MAX.
const TimeCase TIME_CASES[] = {
    {0, 0, 116444736000000000ULL},   {0, 999999999, 116444736009999999ULL},
    {1, 100, 116444736010000001ULL}, {-11644473600LL, 0, 0},
    {-11644473601LL, 0, 0},          {1700000000, 0, 116444736000000000ULL + 17000000000000000ULL},
    {INT64_MAX, 0, UINT64_MAX},
};

TEST(FileTime, ConvertsBothWays) {
  for (const TimeCase& c : TIME_CASES) {
    EXPECT_EQ(unixTimeToFileTime(c.seconds, c.nanoseconds), c.fileTime) << c.seconds;
  }
  EXPECT_EQ(fileTimeToUnixSeconds(116444736000000000ULL), 0);
  EXPECT_EQ(fileTimeToUnixSeconds(116444736019999999ULL), 1);
  EXPECT_EQ(fileTimeToUnixSeconds(116444735990000001ULL), 0);  // truncated toward zero
  EXPECT_EQ(fileTimeToUnixSeconds(0), -11644473600LL);
  // 5 ns is less than one tick and vanishes.
  EXPECT_EQ(fileTimeToUnixSeconds(unixTimeToFileTime(1234567890, 5)), 1234567890);
}

}  // namespace
