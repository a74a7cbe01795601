// FsFileInfo: the record through which the direct walk reports a file to the host. The host's
// results object receives a pointer to one and reads it during the call, so the field layout
// (fields, order, widths) is shared with the host and must not change.
//
// Each number carries a known bit. The walk sets what the directory listing already gives; a
// getter that finds its field's bit clear first completes the whole record from the file system
// with updateInfo: a file-status query on FAT volumes, a directory listing on all others.
//
// The inline accessors read the stored fields as they stand, without completing anything, so
// that a reader (the host's results object) needs nothing but this header, which is why it lives
// with the host's declarations; the operations are the walk's (walk/fs_fileinfo.cpp,
// walk/fs_fileinfo_update.cpp).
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

struct FsFileInfo {
 public:
  // Directory and file name absent; text A and text B each "0"; every number, the known bits
  // and the failed flag 0. The first record ever constructed in the process builds the
  // process-wide drive list (all media types) that updateInfo consults; later ones do not
  // refresh it.
  FsFileInfo();
  // Frees the four texts.
  virtual ~FsFileInfo();

  // --- Stored fields as they stand ---------------------------------------------------------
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
  // Set when updateInfo could not read the file.
  bool failed() const { return failed_ != 0; }

  // --- Setters -------------------------------------------------------------------------------
  // Replace the text with a zytm_malloc copy of text (absent when text is null, or when the
  // copy cannot be allocated), freeing the old one. No known bit changes.
  void setDirectory(const char16_t* text);
  void setFileName(const char16_t* text);
  // Store the value and set the field's known bit. Times are seconds since 1970-01-01 UTC.
  void setMode(uint32_t mode);
  void setSize(uint64_t size);
  void setAccessTime(int64_t seconds);
  void setCreationTime(int64_t seconds);
  void setModificationTime(int64_t seconds);

  // --- Getters that complete the record ------------------------------------------------------
  // Each returns its field; when the field's known bit is clear it calls updateInfo first. When
  // that fails the field's current value is returned.
  uint32_t getMode();
  uint64_t getSize();
  int32_t getDrive();
  int32_t getGroup();
  int32_t getUser();
  int32_t getInode();
  int64_t getAccessTime();
  int64_t getCreationTime();
  int64_t getModificationTime();
  int32_t getLinkCount();

  // Completes the record from the file system: every field whose known bit is clear is filled
  // and all ten bits are set. True when the record is complete afterwards. Without a directory
  // or file name it only answers whether the record is already complete. Fails (false, failed
  // flag set, fields unchanged, a traceMAX message) when the full path holds no drive colon,
  // or the file-status query (FAT volumes) or the listing (others) cannot read the file.
  bool updateInfo();

  FsFileInfo(const FsFileInfo&) = delete;
  FsFileInfo& operator=(const FsFileInfo&) = delete;

 private:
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

  friend struct FsFileInfoUpdate;
};
