// FILETIME arithmetic shared by the platforms that compute file times themselves.
#include "platform/file_time.h"

namespace {
// One second holds ten million steps of 100 ns, so nanoseconds become ticks by dividing by 100.
constexpr int64_t TICKS_PER_SECOND = 10000000;
}

uint64_t unixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
  const int64_t epochSeconds = static_cast<int64_t>(FS_FILETIME_UNIX_EPOCH / TICKS_PER_SECOND);
  if (seconds < -epochSeconds) return 0;
  // Checked before the addition below, which would otherwise overflow a signed value.
  if (seconds > INT64_MAX - epochSeconds) return UINT64_MAX;
  uint64_t since1601 = static_cast<uint64_t>(seconds + epochSeconds);
  // The limit keeps one whole second spare, so adding the fraction afterwards cannot wrap.
  if (since1601 > (UINT64_MAX - TICKS_PER_SECOND) / TICKS_PER_SECOND) return UINT64_MAX;
  return since1601 * TICKS_PER_SECOND + (nanoseconds % 1000000000u) / 100;
}

int64_t fileTimeToUnixSeconds(uint64_t fileTime) {
  // The smaller value is subtracted from the larger because an unsigned difference would wrap for
  // times before 1970.
  int64_t delta = fileTime >= FS_FILETIME_UNIX_EPOCH
                      ? static_cast<int64_t>(fileTime - FS_FILETIME_UNIX_EPOCH)
                      : -static_cast<int64_t>(FS_FILETIME_UNIX_EPOCH - fileTime);
  return delta / TICKS_PER_SECOND;
}
