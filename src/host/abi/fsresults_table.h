// The host's results object as the host lays it out: the address of its table of functions. The
// slots are the host's virtual functions in declaration order (host/fsresults.h names them), the
// destructor last; each takes the object first.
#pragma once

#include <cstddef>
#include <cstdint>

class FsResultsBase;
struct FsFileInfoRecord;

struct FsResultsTable {
  uint64_t (*count)(const FsResultsBase* self);                           // 0
  int (*addFileInfo)(FsResultsBase* self, const FsFileInfoRecord* info);  // 1
  int (*addFile)(FsResultsBase* self, const char16_t* directory, const char16_t* name, uint64_t size,
                 uint32_t mode, const char16_t* md5, uint32_t crc32, uint32_t q32);  // 2
  void* (*destroy)(FsResultsBase* self, unsigned flags);                             // 3
};

struct FsResultsLayout {
  const FsResultsTable* table;
};

static_assert(offsetof(FsResultsTable, addFile) == 2 * sizeof(void*), "slot 2");
