// What the plug-in asks of the host's results object: slot 1 (a file as a record, from the
// direct walk) and slot 2 (a file from the cache), once per file, and no other. The answers are
// the host's and are ignored by the callers; results must not be null.
#pragma once

#include <cstdint>

class FsResultsBase;
struct FsFileInfoRecord;

int resultsAddFileInfo(FsResultsBase* results, const FsFileInfoRecord* info);
int resultsAddFile(FsResultsBase* results, const char16_t* directory, const char16_t* name, uint64_t size,
                   uint32_t mode, const char16_t* md5, uint32_t crc32, uint32_t q32);
