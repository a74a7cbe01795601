// The Windows build's checksums of what is not a regular file on a disk: under Wine, a Unix FIFO
// (which Wine lists as a plain file) is opened without waiting for a writer and is not read.
#include <gtest/gtest.h>

#include <string>

#include "checksums/checksums.h"
#include "platform/platform.h"
#include "support/temp_directory.h"
#include "support/win32_links.h"

namespace {

TEST(Win32ListedFiles, AFifoIsNeitherWaitedForNorRead) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::u16string fifo = temp.join(u"pipe");
  if (!makeWineFifo(fifo)) GTEST_SKIP() << "no FIFO can be made here (only Wine shows a Unix FIFO)";
  ChecksumRecord record;
  record.types = 7;
  record.crc32 = 77;
  EXPECT_EQ(CHECKSUMS_ACCESS_DENIED, computeChecksums(record, fifo.c_str()));
  EXPECT_FALSE(record.valid);
  EXPECT_EQ(77u, record.crc32);
}

}  // namespace
