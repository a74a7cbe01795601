// Deleting a cache directory tree through the platform seam, which never leaves the tree through
// a link (the tree's own directory included).
#include "provider/directory_tree.h"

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
  return platform.deleteTree(directory.c_str());
}
