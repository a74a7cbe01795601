// The stand-in host's memory blocks: the C runtime's allocator behind the host's names.
#include "host/zytm.h"

#include <cstdlib>

void* zytm_malloc(size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void zytm_free(void* block) {
  std::free(block);
}
