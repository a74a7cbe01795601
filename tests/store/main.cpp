// Entry of the record-store tests; also serves as the second process of the cross-process tests
// (see second_process.h).
#include <gtest/gtest.h>

#include <cstring>

#include "second_process.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], STORE_CHILD_FLAG) == 0) return runStoreChildRole(argc - 2, argv + 2);
  setStoreSelfPath(argv[0]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
