// The host's results object as the plug-in sees it (FsResultsBase). The stand-in host's results
// objects (FsCallbackResults, FsResults) are in host/standin/fsresults.h.
#pragma once

#include <cstdint>

// The direct walk's file record; defined by the file-information component.
struct FsFileInfo;

// Virtual operations in slot order (the destructor is declared last so that the numbering of
// the others is the same under every C++ ABI). The plug-in calls slot 1 or slot 2 once per
// file and ignores their results.
class FsResultsBase {
 public:
  // Slot 0: the number of files reported so far.
  virtual uint64_t count() const = 0;
  // Slot 1: one file as a record; read only during the call.
  virtual int addFileInfo(const FsFileInfo* info) = 0;
  // Slot 2: one file from the cache. directory is wide and ends in '\'; all texts are read
  // only during the call.
  virtual int addFile(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
                      const char16_t* md5, uint32_t crc32, uint32_t q32) = 0;

  virtual ~FsResultsBase() {}
};
