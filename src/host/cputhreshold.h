// The host's CPU throttle, as the host's library libbase declares it: long loops of the plug-in
// call CpuThreshold::doIteration, and the host decides whether and how long the calling thread
// pauses, after Initialize has been given the query's throttle text ("W:M:R:P", or null). The
// stand-in host's reading of the text is in host/standin/base/cpu_throttle.h.
#pragma once

#include <cstdint>

#include "host/host_api.h"

class FS_HOST_API CpuThreshold {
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

  // Sets up the throttle for a query from its throttle text (null: no throttling).
  static void Initialize(const char* spec);
  // Pauses the calling thread when the work since the last pause exceeds the allowed share.
  static void doIteration();

 private:
  CpuThreshold() = delete;
};
