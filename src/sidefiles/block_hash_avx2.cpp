// The block hash built for AVX2 (this file alone is compiled with -mavx2, see CMakeLists.txt).
// It includes nothing but the hash, whose functions are all local to this file, so that no code
// built for AVX2 can be shared with, and run by, the rest of the program.
#include "sidefiles/block_hash.h"

#define XXH_INLINE_ALL
#define XXH_VECTOR XXH_AVX2
#include <xxhash.h>

uint64_t blockHashAvx2(const void* bytes, size_t length) {
  return XXH3_64bits(bytes, length);
}
