// Calls of the host's results object through its table.
#include "host/abi/fsresults_calls.h"

#include "host/abi/fsresults_table.h"

namespace {

const FsResultsTable& tableOf(const FsResultsBase* results) {
  return *reinterpret_cast<const FsResultsLayout*>(results)->table;
}

}  // namespace

int resultsAddFileInfo(FsResultsBase* results, const FsFileInfoRecord* info) {
  return tableOf(results).addFileInfo(results, info);
}

int resultsAddFile(FsResultsBase* results, const char16_t* directory, const char16_t* name, uint64_t size,
                   uint32_t mode, const char16_t* md5, uint32_t crc32, uint32_t q32) {
  return tableOf(results).addFile(results, directory, name, size, mode, md5, crc32, q32);
}
