// The global environment that fixes the process-wide drive list of the file-information records.
#include "fileinfo_machine.h"

#include <gtest/gtest.h>

#include "support/scoped_platform.h"
#include "walk/fs_fileinfo.h"

void addFileInfoDrives(MemoryMachine& machine) {
  machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
  machine.addDrive(u"D:", FS_DRIVE_FIXED, u"FAT32");
  machine.addDrive(u"E:", FS_DRIVE_REMOVABLE, u"fat");
  machine.addDrive(u"F:", FS_DRIVE_CDROM, nullptr);
  machine.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
  machine.addDrive(u"X:", FS_DRIVE_FIXED, u"exFAT");
}

// FILETIME counts 100-nanosecond steps from the start of 1601, so seconds since 1970 are scaled by
// 10000000 and shifted: 0 gives 116444736000000000, 1 gives 116444736010000000. Seconds below
// -11644473600 would wrap in the unsigned result.
uint64_t fileTimeOf(int64_t seconds) {
  return static_cast<uint64_t>(seconds * 10000000 + 116444736000000000LL);
}

// A line counts once however often part occurs in it, and a last line without a line break still
// counts.
size_t countLinesContaining(const std::string& log, const std::string& part) {
  size_t count = 0, start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if (log.substr(start, end - start).find(part) != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

namespace {

class DriveListEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    MemoryMachine machine;
    addFileInfoDrives(machine);
    ScopedPlatform scoped(machine);
    // Constructing the record is the whole point: it must happen while scoped is in force, so that
    // the drives come from machine.
    FsFileInfo first;
  }
};

::testing::Environment* const DRIVE_LIST_ENVIRONMENT =
    ::testing::AddGlobalTestEnvironment(new DriveListEnvironment);

}  // namespace
