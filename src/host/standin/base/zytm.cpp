// The stand-in host's memory blocks: the C runtime's allocator behind the host's names.
#include "host/zytm.h"

#include <cstdlib>

#include "host/standin/cclog/calling_thread.h"

void* zytm_malloc(size_t size) {
  hostCallingThreadEntered("zytm_malloc");
  return std::malloc(size == 0 ? 1 : size);
}

void zytm_free(void* block) {
  hostCallingThreadEntered("zytm_free");
  std::free(block);
}
