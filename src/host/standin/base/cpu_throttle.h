// The stand-in host's CPU throttle behind CpuThreshold (host/cputhreshold.h): how it reads the
// query's throttle text and what a host of this project can ask of it.
//
// Throttle text: four non-negative decimal integers separated by colons, "W:M:R:P"
// (blanks around each number are allowed, nothing else):
//   W  measurement window in ms (0: 1000). Work is paid for with pauses within the window:
//      no single pause is longer than W, and work older than W is not paid for.
//   M  shortest pause in ms (0: 1). A pause owed that is shorter is carried to a later call,
//      which keeps pauses above the system's sleep granularity.
//   R  run part and P pause part: the process may use R / (R + P) of the processor. P = 0
//      (or R + P = 0) means no throttling. R = 0 with P > 0 is taken as a share of 1 percent,
//      so a throttle never stops the work outright.
// For example "1000:10:30:70" keeps the scan near 30 percent of one processor. A null text is no
// throttling; a text that is not four numbers is no throttling, and a traceMAX message says so.
//
// Work is measured as the processor time of the process (std::clock) since the previous call,
// but never more than the wall time that passed, so time spent waiting for the disk is not
// paid for with pauses. (Where std::clock counts wall time, the throttle thus keeps the calling
// thread's duty cycle.) All functions are thread-safe.
#pragma once

#include <cstdint>

#include "host/standin/base/hostbase_api.h"

// The four numbers of a throttle text, as written.
struct CpuThrottleSpec {
  uint32_t windowMs = 0;
  uint32_t minPauseMs = 0;
  uint32_t runPart = 0;
  uint32_t pausePart = 0;
};

// Reads a throttle text. False (and *out untouched) when text is null or not four
// non-negative numbers separated by colons, or a number is above 2^31 - 1.
FS_HOSTBASE_API bool hostThrottleParseSpec(const char* text, CpuThrottleSpec* out);

// Whether the current set-up throttles at all, and the share of the processor it allows
// (1.0 when it does not throttle).
FS_HOSTBASE_API bool hostThrottleIsThrottling();
FS_HOSTBASE_API double hostThrottleAllowedShare();

// Milliseconds paused by doIteration since the last Initialize.
FS_HOSTBASE_API uint64_t hostThrottlePausedMs();
