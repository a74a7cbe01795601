// fscan's default thread count follows the machine's processors up to its bound.
#include "default_threads.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultThreads, OnePerProcessorUpToTheBound) {
  struct Case {
    unsigned processors;
    uint32_t threads;
  } cases[] = {
      {0, FSCAN_THREADS_UNKNOWN_PROCESSORS},  // not known
      {1, 1},                                 // the calling thread alone
      {2, 2},
      {4, 4},
      {FSCAN_THREADS_MOST_BY_DEFAULT, FSCAN_THREADS_MOST_BY_DEFAULT},
      {15, FSCAN_THREADS_MOST_BY_DEFAULT},
      {256, FSCAN_THREADS_MOST_BY_DEFAULT},
  };
  for (const Case& c : cases) EXPECT_EQ(c.threads, fscanDefaultThreads(c.processors)) << c.processors;
}

}  // namespace
