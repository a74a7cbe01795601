// Directory listings of the POSIX layer: opendir/readdir filtered by a Windows name pattern.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/cclog.h"
#include "platform/listing_pattern.h"
#include "platform/posix/posix_attributes.h"
#include "platform/posix/posix_drive_map.h"
#include "platform/posix/posix_platform.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

struct FsFindHandle {
  DIR* dir = nullptr;        // null for a listing of one named entry
  std::u16string pattern;    // the name pattern of the last component
  bool everyName = false;    // the pattern is "*" or "*.*", which every name matches
  bool atDriveRoot = false;  // a drive root lists no "." and ".." (as Windows)
  std::string name;          // the entry being described, kept to reuse its buffer
};

namespace {

FsFindResult result(FsFindStatus status, uint32_t code = 0) {
  FsFindResult r;
  r.status = status;
  r.code = code;
  return r;
}

// Fills data for the entry name (Windows form: wide) of the directory open as dirFd; false
// when it cannot be described (vanished meanwhile, or its Windows name does not fit FS_MAX_PATH).
bool describeEntry(int dirFd, const std::string& name, const std::u16string& wide, FsFindData* data) {
  struct stat entry;
  if (fstatat(dirFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
  struct stat target;
  bool haveTarget = S_ISLNK(entry.st_mode) && fstatat(dirFd, name.c_str(), &target, 0) == 0;
  if (wide.size() >= FS_MAX_PATH) {
    getCcLogFs()->traceMAX(__LINE__, __FILE__, __FUNCTION__,
                           "::findNext - name of %d units skipped: too long\n", int(wide.size()));
    return false;
  }
  fillFindData(entry, haveTarget ? &target : nullptr, name, data);
  std::memcpy(data->name, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  return true;
}

// The next matching entry of an open directory.
FsFindResult nextEntry(FsFindHandle* handle, FsFindData* data) {
  for (;;) {
    errno = 0;
    struct dirent* entry = readdir(handle->dir);
    if (!entry)
      return errno ? result(FsFindStatus::Other, uint32_t(errno)) : result(FsFindStatus::NoMoreFiles);
    std::string& name = handle->name;
    name.assign(entry->d_name);
    if (handle->atDriveRoot && (name == "." || name == "..")) continue;
    std::u16string wide = utf8ToUtf16(name, Utf8NameMapping::Name);
    if (!handle->everyName && !matchListingName(wide, handle->pattern)) continue;
    if (describeEntry(dirfd(handle->dir), name, wide, data)) return result(FsFindStatus::Ok);
  }
}

// A pattern without wildcard names one entry: it is listed alone, or nothing matches.
FsFindResult findOne(const std::string& directory, const std::u16string& name, FsFindData* data,
                     FsFindHandle** handle) {
  std::string bytes;
  if (name.empty() || !utf16ToUtf8(name, Utf8NameMapping::Name, &bytes))
    return result(FsFindStatus::NoMoreFiles);
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return result(FsFindStatus::Other, uint32_t(errno));
  bool found = describeEntry(dirFd, bytes, name, data);
  close(dirFd);
  if (!found) return result(FsFindStatus::NoMoreFiles);
  *handle = new FsFindHandle;
  return result(FsFindStatus::Ok);
}

}  // namespace

FsFindResult PosixPlatform::findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) {
  *handle = nullptr;
  std::u16string directory, name, absolute, cwd;
  if (!pattern || !splitListingPattern(pattern, &directory, &name))
    return result(FsFindStatus::Other, EINVAL);
  if (!isAbsoluteWindowsPath(directory)) currentDirectory(&cwd);  // only relative forms need it
  std::string native;
  if (!resolveWindowsPath(directory, cwd, &absolute) || !windowsToNativePath(absolute, &native))
    return result(FsFindStatus::Other, ENOENT);
  if (!hasWildcard(name)) return findOne(native, name, data, handle);
  DIR* dir = opendir(native.c_str());
  if (!dir) return result(FsFindStatus::Other, uint32_t(errno));
  FsFindHandle* open = new FsFindHandle;
  open->dir = dir;
  open->pattern = name;
  open->everyName = name == u"*" || name == u"*.*";
  open->atDriveRoot = absolute.size() == 3;
  FsFindResult first = nextEntry(open, data);
  if (first.status == FsFindStatus::Ok) {
    *handle = open;
  } else {
    findClose(open);
  }
  return first;
}

FsFindResult PosixPlatform::findNext(FsFindHandle* handle, FsFindData* data) {
  if (!handle) return result(FsFindStatus::Other, EBADF);
  if (!handle->dir) return result(FsFindStatus::NoMoreFiles);
  return nextEntry(handle, data);
}

void PosixPlatform::findClose(FsFindHandle* handle) {
  if (!handle) return;
  if (handle->dir) closedir(handle->dir);
  delete handle;
}
