// The host's C runtime allocator on the native build: the C library's, which the host (fscan,
// the tests) uses too.
#include <cstdlib>

#include "host/abi/host_runtime.h"

extern "C" void* fs_host_runtime_malloc(size_t bytes) {
  return std::malloc(bytes);
}

extern "C" void fs_host_runtime_free(void* block) {
  std::free(block);
}
