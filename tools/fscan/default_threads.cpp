// fscan's default thread count, from the machine's processors.
#include "default_threads.h"

#include <thread>

uint32_t fscanDefaultThreads(unsigned processors) {
  if (processors == 0) return FSCAN_THREADS_UNKNOWN_PROCESSORS;
  return processors < FSCAN_THREADS_MOST_BY_DEFAULT ? processors : FSCAN_THREADS_MOST_BY_DEFAULT;
}

uint32_t fscanDefaultThreads() {
  return fscanDefaultThreads(std::thread::hardware_concurrency());
}
