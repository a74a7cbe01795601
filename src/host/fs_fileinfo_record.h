// FsFileInfoRecord: the record through which the direct walk reports a file to the host, as the
// host reads it. The host's results object receives a pointer to one (slot 1, host/fsresults.h) and
// reads it during the call, so the field layout (fields, order, widths) is shared with the host and
// must not change: on 64-bit builds the virtual table pointer at 0, the directory at 8, the file
// name at 16, the two host texts at 24 and 32, the mode word at 40, the size at 48, ..., the known
// bits at 100 and the failed flag at 104, 120 bytes in all (static_asserts below and in
// walk/fs_fileinfo.h; tests/host checks every offset, and the test host built for Microsoft's ABI
// reads them).
//
// This holds the layout and reads the stored fields as they stand, without completing anything, so
// that a reader (the host's results object) needs nothing but this header. The record the walk
// fills and completes from the file system is walk/fs_fileinfo.h's FsFileInfo, which adds
// behaviour only, no field.
#pragma once

#include <cstdint>

// Known bits, one per number of the record.
constexpr uint32_t FSINFO_MODE = 0x001;
constexpr uint32_t FSINFO_SIZE = 0x002;
constexpr uint32_t FSINFO_DRIVE = 0x004;
constexpr uint32_t FSINFO_GROUP = 0x008;
constexpr uint32_t FSINFO_USER = 0x010;
constexpr uint32_t FSINFO_INODE = 0x020;
constexpr uint32_t FSINFO_ACCESS_TIME = 0x040;
constexpr uint32_t FSINFO_CREATION_TIME = 0x080;
constexpr uint32_t FSINFO_MODIFICATION_TIME = 0x100;
constexpr uint32_t FSINFO_LINK_COUNT = 0x200;
// All ten: the record is complete.
constexpr uint32_t FSINFO_ALL = 0x3FF;

struct FsFileInfoRecord {
 public:
  // Its one virtual operation: the record that fills it frees its texts.
  virtual ~FsFileInfoRecord() = default;

  // The directory (the walk gives it with a trailing backslash) and the file name; null when
  // absent.
  const char16_t* directory() const { return directory_; }
  const char16_t* fileName() const { return fileName_; }
  // The two host texts, "0" unless the allocation failed (then null).
  const char16_t* textA() const { return textA_; }
  const char16_t* textB() const { return textB_; }
  // The mode word and size as stored (meaningful when their known bits are set).
  uint32_t storedMode() const { return mode_; }
  uint64_t storedSize() const { return size_; }
  int64_t storedAccessTime() const { return accessTime_; }
  int64_t storedCreationTime() const { return creationTime_; }
  int64_t storedModificationTime() const { return modificationTime_; }
  // FSINFO_* bits of the fields that hold their value; FSINFO_ALL when complete.
  uint32_t knownBits() const { return known_; }
  // Set when the record could not be completed from the file system.
  bool failed() const { return failed_ != 0; }

  FsFileInfoRecord(const FsFileInfoRecord&) = delete;
  FsFileInfoRecord& operator=(const FsFileInfoRecord&) = delete;

 protected:
  // Every field absent or 0: only a record that fills it is made.
  FsFileInfoRecord() = default;

  // The fields in the order the host reads them.
  char16_t* directory_ = nullptr;
  char16_t* fileName_ = nullptr;
  char16_t* textA_ = nullptr;
  char16_t* textB_ = nullptr;
  uint32_t mode_ = 0;
  uint64_t size_ = 0;
  int32_t drive_ = 0;  // 0 for A, 1 for B, 2 for C, ...
  int32_t group_ = 0;
  int32_t user_ = 0;
  int32_t inode_ = 0;
  int64_t accessTime_ = 0;
  int64_t creationTime_ = 0;
  int64_t modificationTime_ = 0;
  int32_t linkCount_ = 0;
  uint32_t known_ = 0;
  uint8_t failed_ = 0;
  int32_t spare1_ = 0;  // the host's; always 0 here
  int32_t spare2_ = 0;
};

static_assert(sizeof(void*) != 8 || sizeof(FsFileInfoRecord) == 120,
              "the record's layout is shared with the host");
