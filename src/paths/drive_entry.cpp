// Copy and ownership rules of DriveEntry, and the mapping of platform drive types to media bits.
#include "paths/drive_entry.h"

#include "base/text_basic.h"
#include "host/zytm.h"
#include "platform/platform.h"
#include "record/text_block.h"

// Manages the two texts that a DriveEntry owns and maps platform drive types to media bits.
// Copying duplicates both texts, so each entry releases its own; moving takes over the pointers
// and leaves the source without texts. Both assignments release the target's old texts before
// taking new ones.
DriveEntry::DriveEntry(const char16_t* drive, const char16_t* fsName, uint32_t type, uint8_t excludedByPath,
                       NameRule names)
    : type(type),
      excludedByPath(excludedByPath),
      names(names),
      drive_(duplicateText(drive)),
      fsName_(duplicateText(fsName)) {}

DriveEntry::DriveEntry(const DriveEntry& other)
    : type(other.type),
      excludedByPath(other.excludedByPath),
      names(other.names),
      drive_(duplicateText(other.drive_)),
      fsName_(duplicateText(other.fsName_)) {}

// Being noexcept lets a std::vector move its entries instead of copying their texts when it grows.
DriveEntry::DriveEntry(DriveEntry&& other) noexcept
    : type(other.type),
      excludedByPath(other.excludedByPath),
      names(other.names),
      drive_(other.drive_),
      fsName_(other.fsName_) {
  // Without this both entries would free the same blocks.
  other.drive_ = nullptr;
  other.fsName_ = nullptr;
}

DriveEntry& DriveEntry::operator=(const DriveEntry& other) {
  // Must come before release(), which would otherwise free the very texts about to be duplicated.
  if (this == &other) return *this;
  release();
  drive_ = duplicateText(other.drive_);
  fsName_ = duplicateText(other.fsName_);
  type = other.type;
  excludedByPath = other.excludedByPath;
  names = other.names;
  return *this;
}

DriveEntry& DriveEntry::operator=(DriveEntry&& other) noexcept {
  if (this == &other) return *this;
  release();
  drive_ = other.drive_;
  fsName_ = other.fsName_;
  other.drive_ = nullptr;
  other.fsName_ = nullptr;
  type = other.type;
  excludedByPath = other.excludedByPath;
  names = other.names;
  return *this;
}

DriveEntry::~DriveEntry() {
  release();
}

void DriveEntry::release() {
  zytm_free(drive_);
  zytm_free(fsName_);
  // Null pointers make a repeated release harmless, since zytm_free ignores null.
  drive_ = nullptr;
  fsName_ = nullptr;
}

uint32_t mediaTypeOfDriveType(uint32_t driveType) {
  switch (driveType) {
    case FS_DRIVE_REMOVABLE:
      return mdRemovable;
    case FS_DRIVE_FIXED:
      return mdFixed;
    case FS_DRIVE_REMOTE:
      return mdRemote;
    case FS_DRIVE_CDROM:
      return mdOptical;
    case FS_DRIVE_RAMDISK:
      return mdRamDisk;
    // Zero shares no bit with a mask, so buildDriveList skips such drives even for
    // mdAllDriveGroup.
    default:
      return 0;
  }
}
