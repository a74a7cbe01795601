// FsFileInfo: the file-information record the direct walk fills for each file and hands to the
// host's results object (as the FsFileInfoRecord whose layout host/fs_fileinfo_record.h fixes; this
// adds behaviour only, no field, so the host reads the same bytes).
//
// Each number carries a known bit. The walk sets what the directory listing already gives; a
// getter that finds its field's bit clear first completes the whole record from the file system
// with updateInfo: a file-status query on FAT volumes, a directory listing on all others.
#pragma once

#include <cstdint>

#include "host/fs_fileinfo_record.h"

class FsFileInfo : public FsFileInfoRecord {
 public:
  // Directory and file name absent; text A and text B each "0"; every number, the known bits
  // and the failed flag 0. The first record ever constructed in the process builds the
  // process-wide drive list (all media types) that updateInfo consults; later ones do not
  // refresh it.
  FsFileInfo();
  // Frees the four texts.
  ~FsFileInfo() override;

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

 private:
  friend struct FsFileInfoUpdate;
};

// Behaviour only: the host reads the record by the layout of FsFileInfoRecord.
static_assert(sizeof(FsFileInfo) == sizeof(FsFileInfoRecord), "FsFileInfo adds no field to the record");
