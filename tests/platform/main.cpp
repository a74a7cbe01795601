// Entry of the memory-mapped file and mutex tests; also serves as the second process of the
// cross-process tests (see child_process.h).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/second_process.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], CHILD_FLAG) == 0) return runChildRole(argc - 2, argv + 2);
  setSelfPath(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
