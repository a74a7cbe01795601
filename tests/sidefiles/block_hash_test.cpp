// The block hash of the integrity record: XXH3-64 as the reference library computes it, in each
// form the processor runs, at the lengths where XXH3 changes its way of hashing (up to 16, 128 and
// 240 bytes, then in stripes) and past a whole 2 MiB block.
#include "sidefiles/block_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlockHash, IsXxh3OfTheReferenceLibraryInEveryForm) {
  std::string bytes((size_t(2) << 20) + 7, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
  // Values from Debian's libxxhash (XXH3_64bits, seed 0) over the same bytes.
  const struct {
    size_t length;
    uint64_t hash;
  } cases[] = {
      {0, 0x2d06800538d394c2ull},
      {1, 0xc44bdff4074eecdbull},
      {3, 0xa1c4a8259b827291ull},
      {16, 0x222e9aead6bddd51ull},
      {17, 0x47aad6b375eb4bbaull},
      {128, 0x421a9c905c6e66baull},
      {129, 0x9e2414800f83768aull},
      {240, 0xb714c5fd22744964ull},
      {241, 0xbc424a2c480dd281ull},
      {1024, 0x1fd15e7d36f5e1bcull},
      {(size_t(2) << 20) + 7, 0x8bc7621ef1497728ull},
  };
  __builtin_cpu_init();
  bool avx2 = __builtin_cpu_supports("avx2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(c.hash, blockHash(bytes.data(), c.length));
    if (avx2) {
      EXPECT_EQ(c.hash, blockHashAvx2(bytes.data(), c.length));
    }
  }
}

}  // namespace
