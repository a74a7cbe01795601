// The host's side of the results object: presents results of the host's own (Results: count,
// addFileInfo and addFile as host/fsresults.h names them) as a results object in the host's
// layout, for executeQueryEx.
#pragma once

#include "host/abi/fsresults_table.h"

template <class Results>
class FsResultsObject {
 public:
  explicit FsResultsObject(Results* owner) : layout_{&TABLE}, owner_(owner) {}
  FsResultsObject(const FsResultsObject&) = delete;
  FsResultsObject& operator=(const FsResultsObject&) = delete;

  FsResultsBase* object() { return reinterpret_cast<FsResultsBase*>(&layout_); }

 private:
  static Results& r(const FsResultsBase* self) {
    return *reinterpret_cast<const FsResultsObject*>(self)->owner_;
  }

  static uint64_t count(const FsResultsBase* self) { return r(self).count(); }
  static int addFileInfo(FsResultsBase* self, const FsFileInfoRecord* info) {
    return r(self).addFileInfo(info);
  }
  static int addFile(FsResultsBase* self, const char16_t* directory, const char16_t* name, uint64_t size,
                     uint32_t mode, const char16_t* md5, uint32_t crc32, uint32_t q32) {
    return r(self).addFile(directory, name, size, mode, md5, crc32, q32);
  }
  // The host owns its results; the plug-in never destroys them.
  static void* destroy(FsResultsBase* self, unsigned) { return self; }

  static constexpr FsResultsTable TABLE = {&count, &addFileInfo, &addFile, &destroy};

  FsResultsLayout layout_;  // first: the object's address is the layout's
  Results* owner_;
};
