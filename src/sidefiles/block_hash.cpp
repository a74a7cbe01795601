// Choosing the form of the block hash the processor can run.
#include "sidefiles/block_hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t blockHash(const void* bytes, size_t length) {
  // The compiler's processor check also asks the system whether it saves the AVX registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return blockHashAvx2(bytes, length);
  return XXH3_64bits(bytes, length);
}
