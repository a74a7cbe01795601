// The host's results object, and the plug-in's file record that its slot 1 reads, as the host
// declares them. The plug-in calls slots 1 and 2 only, once per file reported.
#pragma once

#include "freestanding.h"

// The plug-in's record of one file of its direct walk; the host reads it during the call only.
// The record begins with the plug-in's own virtual table pointer, which the host never uses.
struct FsFileInfo {
  const void* pluginTable;
  const wchar_t* directory;  // ends in '\'
  const wchar_t* fileName;
  const wchar_t* textA;
  const wchar_t* textB;
  uint32_t mode;
  uint64_t size;
  int32_t drive;
  int32_t group;
  int32_t user;
  int32_t inode;
  int64_t accessTime;
  int64_t creationTime;
  int64_t modificationTime;
  int32_t linkCount;
  uint32_t known;  // which numbers hold their value: 0x002 the size
  uint8_t failed;
  int32_t spare1;
  int32_t spare2;
};

constexpr uint32_t FS_FILE_INFO_SIZE_KNOWN = 0x002;

// Virtual slots in declaration order, the destructor last (slot 3).
class FsResultsBase {
 public:
  virtual uint64_t count() const = 0;                   // 0
  virtual int addFileInfo(const FsFileInfo* info) = 0;  // 1
  virtual int addFile(const wchar_t* directory, const wchar_t* name, uint64_t size, uint32_t mode,
                      const wchar_t* md5, uint32_t crc32, uint32_t q32) = 0;  // 2
  virtual ~FsResultsBase() {}                                                 // 3
};
