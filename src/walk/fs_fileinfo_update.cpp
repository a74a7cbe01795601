// FsFileInfo::updateInfo: completes a record from the file system, through a file-status query
// on FAT volumes and through a directory listing of the file on all others.
#include <string>

#include "base/text_numbers.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "platform/platform.h"
#include "walk/fs_drive_list.h"
#include "walk/fs_fileinfo.h"
#include "walk/mode_word.h"

// The bits of a file-status mode that the record's mode word is made from.
constexpr uint32_t STATUS_CHARACTER_DEVICE = 0x2000;
constexpr uint32_t STATUS_DIRECTORY = 0x4000;
constexpr uint32_t STATUS_REGULAR = 0x8000;
constexpr uint32_t STATUS_READ = 0x0100;
constexpr uint32_t STATUS_WRITE = 0x0080;
constexpr uint32_t STATUS_EXECUTE = 0x0040;

// The two ways of completing a record; a friend of FsFileInfo so that it fills the fields
// directly, each only while its known bit is clear.
struct FsFileInfoUpdate {
  static bool fromFileStatus(FsFileInfo& info, const std::u16string& path);
  static bool fromListing(FsFileInfo& info, const std::u16string& path);
  // known_ is left as it was, so the next getter that misses its field calls updateInfo again.
  static void fail(FsFileInfo& info) { info.failed_ = 1; }
};

namespace {

// The directory, a backslash unless the directory is empty or ends with one, and the name.
std::u16string fullPathOf(const char16_t* directory, const char16_t* name) {
  // Neither argument may be null; updateInfo checks both first. "C:\a" and "C:\a\" with the name
  // b.txt both give "C:\a\b.txt".
  std::u16string path(directory);
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  path += name;
  return path;
}

// Each bit is translated on its own and bits without a counterpart are dropped. A status of 0x8180
// is 0x8000, 0x0100 and 0x0080, so it becomes regular, readable and writable.
uint32_t modeOfStatus(uint32_t status) {
  uint32_t mode = 0;
  if (status & STATUS_CHARACTER_DEVICE) mode |= MODE_CHARACTER_DEVICE;
  if (status & STATUS_REGULAR) mode |= MODE_REGULAR;
  if (status & STATUS_DIRECTORY) mode |= MODE_DIRECTORY;
  if (status & STATUS_READ) mode |= MODE_READABLE;
  if (status & STATUS_WRITE) mode |= MODE_WRITABLE;
  if (status & STATUS_EXECUTE) mode |= MODE_STAT_EXECUTE;
  return mode;
}

}  // namespace

bool FsFileInfoUpdate::fromFileStatus(FsFileInfo& info, const std::u16string& path) {
  FsFileStatus status;
  if (!currentPlatform().fileStatus(path.c_str(), &status)) {
    FS_TRACE(getCcLogFs(), MAX, "updateInfo", FS_MSG_FAT_STAT_FAILED, path.c_str());
    fail(info);
    return false;
  }
  const uint32_t clear = ~info.known_;
  if (clear & FSINFO_MODE) info.mode_ = modeOfStatus(status.mode);
  if (clear & FSINFO_SIZE) info.size_ = static_cast<uint64_t>(status.size);
  if (clear & FSINFO_LINK_COUNT) info.linkCount_ = status.linkCount;
  if (clear & FSINFO_GROUP) info.group_ = status.groupId;
  if (clear & FSINFO_USER) info.user_ = status.userId;
  if (clear & FSINFO_DRIVE) info.drive_ = static_cast<int32_t>(status.device);
  if (clear & FSINFO_INODE) info.inode_ = status.inode;
  if (clear & FSINFO_ACCESS_TIME) info.accessTime_ = status.accessTime;
  if (clear & FSINFO_CREATION_TIME) info.creationTime_ = status.changeTime;
  if (clear & FSINFO_MODIFICATION_TIME) info.modificationTime_ = status.modifiedTime;
  info.known_ = FSINFO_ALL;
  return true;
}

bool FsFileInfoUpdate::fromListing(FsFileInfo& info, const std::u16string& path) {
  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult found = platform.findFirst(path.c_str(), &data, &handle);
  if (found.status != FsFindStatus::Ok) {
    FS_TRACE(getCcLogFs(), MAX, "updateInfo", FS_MSG_NTFS_NOT_OPENED, found.code, path.c_str());
    fail(info);
    return false;
  }
  const uint32_t clear = ~info.known_;
  if (clear & FSINFO_MODE) info.mode_ = listingModeWord(data.attributes, data.name, data.shortName);
  if (clear & FSINFO_SIZE) info.size_ = data.size;
  if (clear & FSINFO_DRIVE) info.drive_ = static_cast<int32_t>(path[0]) - static_cast<int32_t>(u'A');
  if (clear & FSINFO_ACCESS_TIME) info.accessTime_ = fileTimeToUnixTime(data.lastAccessTime);
  if (clear & FSINFO_CREATION_TIME) info.creationTime_ = fileTimeToUnixTime(data.creationTime);
  if (clear & FSINFO_MODIFICATION_TIME) info.modificationTime_ = fileTimeToUnixTime(data.lastWriteTime);
  info.linkCount_ = 0;
  info.group_ = 0;
  info.user_ = 0;
  info.inode_ = 0;
  platform.findClose(handle);
  info.known_ = FSINFO_ALL;
  return true;
}

bool FsFileInfo::updateInfo() {
  if (directory_ == nullptr || fileName_ == nullptr || known_ == FSINFO_ALL) return known_ == FSINFO_ALL;
  std::u16string path = fullPathOf(directory_, fileName_);
  if (path.find(u':') == std::u16string::npos) {
    FS_TRACE(getCcLogFs(), MAX, "updateInfo",
             "FsFileInfo::updateInfo - drive specification not found on '%S' path\n", path.c_str());
    failed_ = 1;
    return false;
  }
  if (isOnFatDrive(path.c_str())) return FsFileInfoUpdate::fromFileStatus(*this, path);
  return FsFileInfoUpdate::fromListing(*this, path);
}
