// The checksums of a listed file.
#include "cache/file_checksums.h"

#include <string>

#include "platform/platform.h"

// Joins directory and name with no separator added and hands the path to computeChecksums.
int32_t checksumListedFile(const char16_t* directory, const char16_t* name, ChecksumRecord& record) {
  if (directory == nullptr || name == nullptr) return CHECKSUMS_OPEN_FAILED;
  std::u16string path(directory);
  path += name;
  // size() leaves out the terminator, so at most FS_MAX_PATH - 1 units pass.
  if (path.size() >= FS_MAX_PATH) return CHECKSUMS_OPEN_FAILED;
  return computeChecksums(record, path.c_str());
}
