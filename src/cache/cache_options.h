// What the cache object is told beyond its construction: how many threads extraction may spread
// the walk of the files table over, and (for tests) which walk extraction takes.
#pragma once

#include <cstdint>

#include "host/provider_keys.h"

// The walks of extraction: the one the cache chooses, or one of them always where it applies.
enum class ExtractionWalk {
  Chosen,      // by the share of the cache's directories that the includes select
  WholeTable,  // the walk of every files row
  ByDirectory  // the included directories' files only, whatever their share
};

struct CacheOptions {
  // The pool of the whole table's walk when nothing is configured (the "threads" key's default:
  // enough to take the walk below the reporting of its rows on most machines, few enough to leave
  // the host its processors), and the largest (more threads only wait for the query thread).
  static constexpr uint32_t DEFAULT_THREADS = PROVIDER_THREADS_DEFAULT;
  static constexpr uint32_t MAX_THREADS = PROVIDER_THREADS_MAX;

  // Threads of the whole table's walk; 1 walks on the query thread alone (also while a CPU
  // throttle is in force, which must hold the whole process).
  uint32_t threads = DEFAULT_THREADS;
  ExtractionWalk walk = ExtractionWalk::Chosen;
};
