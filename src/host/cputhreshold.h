// The host's CPU throttle: long loops of the plug-in call CpuThreshold::doIteration, which
// pauses the calling thread so that the process keeps near the share of one processor that the
// query's throttle text asks for.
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
// For example "1000:10:30:70" keeps the scan near 30 percent of one processor.
//
// Work is measured as the processor time of the process (std::clock) since the previous call,
// but never more than the wall time that passed, so time spent waiting for the disk is not
// paid for with pauses. (Where std::clock counts wall time, the throttle thus keeps the calling
// thread's duty cycle.) All members are static and thread-safe.
#pragma once

#include <cstdint>

#include "host/host_api.h"

// The four numbers of a throttle text, as written.
struct CpuThrottleSpec {
  uint32_t windowMs = 0;
  uint32_t minPauseMs = 0;
  uint32_t runPart = 0;
  uint32_t pausePart = 0;
};

class CpuThreshold {
 public:
  // How often loops call doIteration: when their counter is a multiple of the constant.
  // Extraction of result lists: a few microseconds per item, so 1000 items are about a
  // millisecond of work between calls; finer gives no better control, only more clock reads.
  static constexpr uint32_t CPU_THROTTLE_ITERATION_FACTOR_NORMAL = 1000;
  // Path-list difference, accumulation and resolution: each item compares or resolves whole
  // paths (tens of microseconds), so 100 items are again about a millisecond.
  static constexpr uint32_t CPU_THROTTLE_ITERATION_FACTOR_SMALL = 100;
  // Files written by the directory scan: each costs a listing entry and a row insert (about
  // ten microseconds), so every 100 files.
  static constexpr uint32_t CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR = 100;

  // Sets up the throttle for a query from its throttle text and starts measuring afresh.
  // Null text: no throttling. A text that is not four numbers: no throttling, and a traceMAX
  // message says so.
  FS_HOST_API static void Initialize(const char* spec);

  // Pauses the calling thread when the work since the last pause exceeds the allowed share.
  // Returns at once when there is no throttling.
  FS_HOST_API static void doIteration();

  // Reads a throttle text. False (and *out untouched) when text is null or not four
  // non-negative numbers separated by colons, or a number is above 2^31 - 1.
  FS_HOST_API static bool parseSpec(const char* text, CpuThrottleSpec* out);

  // Whether the current set-up throttles at all, and the share of the processor it allows
  // (1.0 when it does not throttle).
  FS_HOST_API static bool isThrottling();
  FS_HOST_API static double allowedShare();

  // Milliseconds paused by doIteration since the last Initialize.
  FS_HOST_API static uint64_t pausedMs();
};
