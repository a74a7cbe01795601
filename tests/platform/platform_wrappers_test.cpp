// The thin platform wrappers reach the operating system only through the process's platform.
#include "platform/platform_wrappers.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// The wrappers take no platform argument, so their effects are checked on the in-memory machine
// that ScopedPlatform installs: its clock, its count of sleeps and its files.
TEST(PlatformWrappers, GoThroughTheInstalledPlatform) {
  MemoryMachine machine;
  machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
  ASSERT_TRUE(machine.addFile(u"C:\\dir\\a.dat", 10));
  // The tick value lies above 2147483647, so a path through a signed 32-bit integer would show.
  machine.setClock(1234567890, 4000000000u);
  ScopedPlatform scoped(machine);

  EXPECT_EQ(1234567890, currentTimeSeconds());
  EXPECT_EQ(4000000000u, tickCount());
  pauseMs(250);
  EXPECT_EQ(1u, machine.sleepCalls());
  EXPECT_EQ(250u, machine.sleptMs());

  EXPECT_EQ(0, renameFileW(u"C:\\dir\\a.dat", u"C:\\dir\\b.dat"));
  EXPECT_FALSE(machine.exists(u"C:\\dir\\a.dat"));
  EXPECT_TRUE(machine.exists(u"C:\\dir\\b.dat"));
  // Failure comes back as the error code itself; the first rename already took a.dat away.
  EXPECT_EQ(ENOENT, renameFileW(u"C:\\dir\\a.dat", u"C:\\dir\\c.dat"));
  EXPECT_EQ(0, removeFileW(u"C:\\dir\\b.dat"));
  EXPECT_FALSE(machine.exists(u"C:\\dir\\b.dat"));
  EXPECT_EQ(ENOENT, removeFileW(u"C:\\dir\\b.dat"));
}

}  // namespace
