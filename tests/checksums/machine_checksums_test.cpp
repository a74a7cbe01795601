// computeChecksums over the in-memory machine: open errors the real disks here cannot show
// (a file another process holds locked), and the Windows form of the path.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "checksum_test_support.h"
#include "checksums/checksums.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

using checksum_test::hexOf;

TEST(MachineChecksums, OpenErrorsMapToTheirCodes) {
  MemoryMachine machine;
  machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
  ASSERT_TRUE(machine.addFileContent(u"C:\\data\\good.bin", "123456789"));
  ASSERT_TRUE(machine.addFileContent(u"C:\\data\\locked.bin", "locked"));
  ASSERT_TRUE(machine.addFileContent(u"C:\\data\\busy.bin", "busy"));
  // The two errors separate the codes: EACCES is reported as access denied, while EMFILE, which
  // says nothing about the file itself, falls to the general CHECKSUMS_OPEN_FAILED.
  ASSERT_TRUE(machine.setOpenError(u"C:\\data\\locked.bin", EACCES));
  ASSERT_TRUE(machine.setOpenError(u"C:\\data\\busy.bin", EMFILE));
  // Declared after machine, so it is destroyed first and does not outlive the machine it refers
  // to.
  ScopedPlatform scoped(machine);

  struct Case {
    const char16_t* path;
    int32_t expected;
  } cases[] = {
      {u"C:\\data\\good.bin", CHECKSUMS_OK},          {u"C:\\data\\locked.bin", CHECKSUMS_ACCESS_DENIED},
      {u"C:\\data\\busy.bin", CHECKSUMS_OPEN_FAILED}, {u"C:\\data\\missing.bin", CHECKSUMS_NOT_FOUND},
      {u"C:\\data", CHECKSUMS_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    ChecksumRecord record;
    record.types = 7;
    // A value that no case computes: it must survive each failed open and be replaced only for
    // good.bin, whose nine digits give 0xCBF43926.
    record.crc32 = 77;
    // Narrows unit by unit, which is enough for these ASCII paths.
    std::string label(c.path, c.path + std::char_traits<char16_t>::length(c.path));
    EXPECT_EQ(c.expected, computeChecksums(record, c.path)) << label;
    EXPECT_EQ(c.expected == CHECKSUMS_OK, record.valid) << label;
    EXPECT_EQ(c.expected == CHECKSUMS_OK ? 0xCBF43926u : 77u, record.crc32) << label;
  }
}

}  // namespace
