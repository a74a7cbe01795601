// One logical drive as the provider sees it: its name, file system, media type and whether an
// exclude path covers it whole.
#pragma once

#include <cstdint>
#include <vector>

#include "base/name_rule.h"
#include "platform/name_rules.h"

// Media type bits of a drive, one per drive type the platform reports.
enum MediaType : uint32_t { mdRemovable = 1, mdFixed = 2, mdRemote = 4, mdOptical = 8, mdRamDisk = 16 };

// Groups of media type bits that queries select drives by.
enum MediaGroup : uint32_t {
  mdLocalDriveGroup = 2,   // fixed drives
  mdRemoteDriveGroup = 4,  // network drives
  mdOtherDriveGroup = 25,  // removable, optical and RAM disks
  mdAllDriveGroup = 31
};

// A drive (such as C:) with its file-system name (such as NTFS) and media type bit. The entry owns
// copies of both texts, taken with zytm_malloc; copying an entry copies them. A text whose copy
// cannot be allocated stays null. The empty entry (no texts, type 0) marks "no drive". names is
// how the drive's volume compares names (the build's usual rule unless the drive list says
// otherwise): every test of path identity on the drive uses it.
class DriveEntry {
 public:
  DriveEntry() {}
  DriveEntry(const char16_t* drive, const char16_t* fsName, uint32_t type, uint8_t excludedByPath = 0,
             NameRule names = defaultNameRule());
  DriveEntry(const DriveEntry& other);
  DriveEntry(DriveEntry&& other) noexcept;
  DriveEntry& operator=(const DriveEntry& other);
  DriveEntry& operator=(DriveEntry&& other) noexcept;
  ~DriveEntry();

  const char16_t* drive() const { return drive_; }
  const char16_t* fsName() const { return fsName_; }

  uint32_t type = 0;           // MediaType bit; 0 for a drive of unknown type
  uint8_t excludedByPath = 0;  // set by the pruning when an exclude path covers the whole drive
  NameRule names = defaultNameRule();

 private:
  void release();

  char16_t* drive_ = nullptr;
  char16_t* fsName_ = nullptr;
};

typedef std::vector<DriveEntry> DriveList;

// The media type bit of a platform drive type (FsDriveType value); 0 for unknown types and for
// roots that do not exist.
uint32_t mediaTypeOfDriveType(uint32_t driveType);
