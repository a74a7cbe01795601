// Directory listings of the POSIX layer: readdir filtered by a Windows name pattern, of a directory
// opened by its path (findFirst) or of one held open (listDirectory, posix_directories.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/listing_pattern.h"
#include "platform/posix/posix_attributes.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

// Entries are read and described a batch at a time: the status calls of a batch run one after
// another, with the directory's and the file system's data still in the processor's caches,
// instead of each between the caller's work on the entry before.
constexpr size_t LISTING_BATCH = 64;

// One described entry of a batch: its FsFindData without the name, which the batch's name
// buffer holds (terminated) from nameAt.
struct BatchEntry {
  uint32_t attributes;
  uint64_t creationTime, lastAccessTime, lastWriteTime, size;
  FsFileId id;
  size_t nameAt;
  size_t nameUnits;
};

struct FsFindHandle {
  DIR* dir = nullptr;             // null for a listing of one named entry
  bool ownsDir = true;            // false: the directory's, listed through it (closed with it)
  std::u16string pattern;         // the name pattern of the last component
  bool everyName = false;         // the pattern is "*" or "*.*", which every name matches
  bool atDriveRoot = false;       // a drive root lists no "." and ".." (as Windows)
  std::string name;               // the entry being described, kept to reuse its buffer
  FsFindData described;           // the entry being described
  std::vector<BatchEntry> batch;  // the entries read and not all handed out yet
  std::u16string batchNames;      // their names, each followed by a 0
  size_t batchNext = 0;           // the next entry of batch to hand out
  bool ended = false;             // the directory has no more entries to read
  FsFindResult end;               // how the reading ended: no more files, or the error
};

namespace {

FsFindResult result(FsFindStatus status, uint32_t code = 0) {
  FsFindResult r;
  r.status = status;
  r.code = code;
  return r;
}

// A failure of opening or reading a directory: a directory that is gone (removed, or replaced by
// a file, since its parent was listed; /proc's directories of ended processes) is NotFound.
FsFindResult failure(int error) {
  bool gone = error == ENOENT || error == ENOTDIR;
  return result(gone ? FsFindStatus::NotFound : FsFindStatus::Other, uint32_t(error));
}

// Fills data for the entry name (Windows form: wide) of the directory open as dirFd, its status
// taken relative to the directory without following a link; false when it cannot be described
// (vanished meanwhile, or a Windows name past FS_MAX_PATH, which no POSIX name of at most
// NAME_MAX (255) bytes gives: each byte is one unit at most). Listings run on the threads that
// list ahead of a walk too, so nothing here writes to the host's log.
bool describeEntry(int dirFd, const std::string& name, const std::u16string& wide, FsFindData* data) {
  struct stat entry;
  if (wide.size() >= FS_MAX_PATH || fstatat(dirFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  struct stat target;
  bool haveTarget = S_ISLNK(entry.st_mode) && fstatat(dirFd, name.c_str(), &target, 0) == 0;
  fillFindData(entry, haveTarget ? &target : nullptr, name, data);
  data->id.volume = static_cast<uint64_t>(entry.st_dev);
  data->id.file = static_cast<uint64_t>(entry.st_ino);
  std::memcpy(data->name, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  return true;
}

// Keeps the entry just described (handle->described, named wide) in the batch.
void keepDescribed(FsFindHandle* handle, const std::u16string& wide) {
  const FsFindData& d = handle->described;
  handle->batch.push_back({d.attributes, d.creationTime, d.lastAccessTime, d.lastWriteTime, d.size, d.id,
                           handle->batchNames.size(), wide.size()});
  handle->batchNames.append(wide);
  handle->batchNames.push_back(u'\0');
}

// Reads the next matching entries of an open directory into its batch, until the batch is full
// or the directory ends (handle->end then tells how).
void fillBatch(FsFindHandle* handle) {
  handle->batch.clear();
  handle->batchNames.clear();
  handle->batchNext = 0;
  while (handle->batch.size() < LISTING_BATCH) {
    errno = 0;
    struct dirent* entry = readdir(handle->dir);
    if (!entry) {
      handle->ended = true;
      handle->end = errno ? failure(errno) : result(FsFindStatus::NoMoreFiles);
      return;
    }
    std::string& name = handle->name;
    name.assign(entry->d_name);
    if (handle->atDriveRoot && (name == "." || name == "..")) continue;
    std::u16string wide = utf8ToUtf16(name, Utf8NameMapping::Name);
    if (!handle->everyName && !matchListingName(wide, handle->pattern)) continue;
    if (describeEntry(dirfd(handle->dir), name, wide, &handle->described)) keepDescribed(handle, wide);
  }
}

// The next matching entry of an open directory; after the last one, how the reading ended.
FsFindResult nextEntry(FsFindHandle* handle, FsFindData* data) {
  if (handle->batchNext == handle->batch.size()) {
    if (handle->ended) return handle->end;
    fillBatch(handle);
    if (handle->batch.empty()) return handle->end;
  }
  const BatchEntry& e = handle->batch[handle->batchNext++];
  data->attributes = e.attributes;
  data->creationTime = e.creationTime;
  data->lastAccessTime = e.lastAccessTime;
  data->lastWriteTime = e.lastWriteTime;
  data->size = e.size;
  data->id = e.id;
  data->shortName[0] = 0;
  std::memcpy(data->name, handle->batchNames.data() + e.nameAt, (e.nameUnits + 1) * sizeof(char16_t));
  return result(FsFindStatus::Ok);
}

// A pattern without wildcard names one entry: it is listed alone, or nothing matches.
FsFindResult findOne(const std::string& directory, const std::u16string& name, FsFindData* data,
                     FsFindHandle** handle) {
  std::string bytes;
  if (name.empty() || !utf16ToUtf8(name, Utf8NameMapping::Name, &bytes))
    return result(FsFindStatus::NoMoreFiles);
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failure(errno);
  bool found = describeEntry(dirFd, bytes, name, data);
  close(dirFd);
  if (!found) return result(FsFindStatus::NoMoreFiles);
  *handle = new FsFindHandle;
  return result(FsFindStatus::Ok);
}

// Starts the listing of dir (pattern: the names it takes): on Ok *handle is set, else it is closed.
FsFindResult startListing(DIR* dir, bool ownsDir, const std::u16string& pattern, bool atDriveRoot,
                          FsFindData* data, FsFindHandle** handle) {
  FsFindHandle* open = new FsFindHandle;
  open->dir = dir;
  open->ownsDir = ownsDir;
  open->pattern = pattern;
  open->everyName = pattern == u"*" || pattern == u"*.*";
  open->atDriveRoot = atDriveRoot;
  FsFindResult first = nextEntry(open, data);
  if (first.status == FsFindStatus::Ok) {
    *handle = open;
  } else {
    if (ownsDir) closedir(dir);
    delete open;
  }
  return first;
}

}  // namespace

FsFindResult SystemPlatform::findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) {
  *handle = nullptr;
  std::u16string directory, name, absolute, cwd;
  if (!pattern || !splitListingPattern(pattern, &directory, &name))
    return result(FsFindStatus::Other, EINVAL);
  if (!isAbsoluteWindowsPath(directory)) currentDirectory(&cwd);  // only relative forms need it
  std::string native;
  if (!resolveWindowsPath(directory, cwd, &absolute) || !windowsToNativePath(absolute, &native))
    return failure(ENOENT);
  if (!hasWildcard(name)) return findOne(native, name, data, handle);
  DIR* dir = opendir(native.c_str());
  if (!dir) return failure(errno);
  return startListing(dir, true, name, absolute.size() == 3, data, handle);
}

FsFindResult SystemPlatform::listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) {
  *handle = nullptr;
  if (!directory) return result(FsFindStatus::Other, EBADF);
  DIR* dir = directoryStream(directory);
  if (!dir) return failure(errno);
  return startListing(dir, false, u"*", directory->driveRoot, data, handle);
}

FsFindResult SystemPlatform::findNext(FsFindHandle* handle, FsFindData* data) {
  if (!handle) return result(FsFindStatus::Other, EBADF);
  if (!handle->dir) return result(FsFindStatus::NoMoreFiles);
  return nextEntry(handle, data);
}

void SystemPlatform::findClose(FsFindHandle* handle) {
  if (!handle) return;
  if (handle->dir && handle->ownsDir) closedir(handle->dir);
  delete handle;
}
