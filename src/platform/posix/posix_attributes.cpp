// Windows attribute bits and FILETIMEs derived from a POSIX file status.
#include "platform/posix/posix_attributes.h"

#include <algorithm>

#include "platform/file_time.h"

namespace {

uint64_t fileTimeOf(const struct timespec& t) {
  return unixTimeToFileTime(static_cast<int64_t>(t.tv_sec), static_cast<uint32_t>(t.tv_nsec));
}

}  // namespace

void fillFindData(const struct stat& entry, const struct stat* target, const std::string& name,
                  FsFindData* data) {
  uint32_t attributes = 0;
  bool link = S_ISLNK(entry.st_mode);
  if (S_ISDIR(entry.st_mode) || (link && target && S_ISDIR(target->st_mode))) attributes |= FS_ATTR_DIRECTORY;
  if (link) attributes |= FS_ATTR_REPARSE_POINT;
  if (!link && !S_ISDIR(entry.st_mode) && !S_ISREG(entry.st_mode)) attributes |= FS_ATTR_DEVICE;
  if ((entry.st_mode & S_IWUSR) == 0 && !link) attributes |= FS_ATTR_READONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FS_ATTR_HIDDEN;
  if (attributes == 0) attributes = FS_ATTR_NORMAL;
  data->attributes = attributes;
  data->size = (S_ISREG(entry.st_mode)) ? static_cast<uint64_t>(entry.st_size) : 0;
  // POSIX keeps no creation time; the earlier of modification and status change stands in.
  uint64_t modified = fileTimeOf(entry.st_mtim);
  data->creationTime = std::min(modified, fileTimeOf(entry.st_ctim));
  data->lastAccessTime = fileTimeOf(entry.st_atim);
  data->lastWriteTime = modified;
  data->shortName[0] = 0;
}
