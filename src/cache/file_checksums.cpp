// The checksums of a listed file.
#include "cache/file_checksums.h"

#include <string>

#include "platform/platform.h"

namespace {

// The narrow form of text appended to out; false when it has none or passes FS_MAX_PATH bytes.
bool appendNarrow(const char16_t* text, std::string* out) {
  std::string narrow;
  if (!currentPlatform().toNarrow(text, &narrow) || narrow.size() > FS_MAX_PATH) return false;
  *out += narrow;
  return true;
}

}  // namespace

int32_t checksumListedFile(const char16_t* directory, const char16_t* name, ChecksumRecord& record) {
  std::string path;
  if (!appendNarrow(directory, &path) || !appendNarrow(name, &path)) return CHECKSUMS_OPEN_FAILED;
  return computeChecksums(record, path.c_str());
}
