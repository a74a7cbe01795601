// Entry of the cache engine tests; also serves as the child process of the crash tests (see
// crash_child.h).
#include <gtest/gtest.h>

#include <cstring>

#include "cache/crash_child.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], CRASH_CHILD_FLAG) == 0) return runCrashChild(argc - 2, argv + 2);
  setCrashSelfPath(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
