// Deleting a cache directory tree through the platform seam, never leaving the tree through a
// link.
#include "fscommon/common/directory_tree.h"

#include <string>

#include "platform/platform.h"

namespace {

// True when path (absolute, Windows form) names a volume's root: "X:" or "X:\", or a UNC
// "\\server\share" with at most a trailing backslash after it.
bool isVolumeRoot(const std::u16string& path) {
  if (path.size() >= 2 && path[1] == u':') return path.size() == 2 || (path.size() == 3 && path[2] == u'\\');
  if (path.size() < 2 || path[0] != u'\\' || path[1] != u'\\') return false;
  size_t server = path.find(u'\\', 2);
  if (server == std::u16string::npos) return true;
  size_t share = path.find(u'\\', server + 1);
  return share == std::u16string::npos || share + 1 == path.size();
}

// Removes a link entry itself: a link to a file goes as a file; a junction, mount point or link
// to a directory is removed as an (empty) directory entry where the platform takes it so, and
// as a file where it does not (POSIX symbolic links).
void removeLink(Platform& platform, const std::u16string& path, uint32_t attributes) {
  if ((attributes & FS_ATTR_DIRECTORY) && platform.removeDirectory(path.c_str())) return;
  platform.removeFile(path.c_str());
}

// Empties directory (absolute, no trailing backslash) and removes it.
bool removeTree(Platform& platform, const std::u16string& directory) {
  std::u16string pattern = directory + u"\\*.*";
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
  while (result.status == FsFindStatus::Ok) {
    std::u16string child = directory + u"\\" + data.name;
    if (data.name[0] != u'.' && child.size() < FS_MAX_PATH) {
      if (data.attributes & FS_ATTR_REPARSE_POINT) {
        removeLink(platform, child, data.attributes);
      } else if (data.attributes & FS_ATTR_DIRECTORY) {
        removeTree(platform, child);
      } else {
        platform.removeFile(child.c_str());
      }
    }
    result = platform.findNext(handle, &data);
  }
  if (handle != nullptr) platform.findClose(handle);
  return platform.removeDirectory(directory.c_str());
}

}  // namespace

bool removeDirectoryTree(const char* path) {
  Platform& platform = currentPlatform();
  std::u16string wide;
  if (path == nullptr || !platform.toWide(path, &wide) || wide.empty()) return false;
  char16_t full[FS_MAX_PATH];
  if (!platform.fullPath(wide.c_str(), full, FS_MAX_PATH)) return false;
  std::u16string directory(full);
  if (isVolumeRoot(directory)) return false;
  while (!directory.empty() && directory.back() == u'\\') directory.pop_back();
  return removeTree(platform, directory);
}
