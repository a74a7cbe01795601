/*
 * Checks that the allocator pair returns writable blocks, non-null even for zero bytes, and
 * accepts null on release.
 */
#include "host/zytm.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Zytm, BlockIsUsableAndReleased) {
  char* p = static_cast<char*>(zytm_malloc(16));
  ASSERT_NE(p, nullptr);
  std::memset(p, 'x', 16);
  EXPECT_EQ(p[15], 'x');
  zytm_free(p);
  zytm_free(nullptr);
}

TEST(Zytm, ZeroSizeGivesABlock) {
  void* p = zytm_malloc(0);
  EXPECT_NE(p, nullptr);
  zytm_free(p);
}
