// The default cache home and its creation.
#include "cache_home.h"

#include <cstdlib>

#include "platform/drive_map.h"
#include "platform/platform.h"

namespace {

constexpr int CSIDL_LOCAL_APP_DATA = 0x1C;

std::string absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

// Creates every directory of path (Windows form) from its root down; true when the last one
// exists afterwards.
bool createDirectoryChain(const std::u16string& path) {
  Platform& platform = currentPlatform();
  FsCreateDirResult last = FsCreateDirResult::Failed;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != u'\\') continue;
    std::u16string prefix = path.substr(0, i);
    if (prefix.size() < 3 || prefix.back() == u':') continue;  // the drive root itself
    last = platform.createDirectory(prefix.c_str());
  }
  return last != FsCreateDirResult::Failed;
}

}  // namespace

std::string defaultCacheHome() {
  if (platformIsWindows()) {
    std::u16string folder;
    std::string narrow;
    if (!currentPlatform().folderPath(CSIDL_LOCAL_APP_DATA, &folder) ||
        !currentPlatform().toNarrow(folder.c_str(), &narrow))
      return std::string();
    return narrow + "\\fscan";
  }
  std::string cache = absoluteVariable("XDG_CACHE_HOME");
  if (!cache.empty()) return cache + "/fscan";
  std::string home = absoluteVariable("HOME");
  return home.empty() ? home : home + "/.cache/fscan";
}

bool prepareCacheHome(const std::string& dir, std::u16string* windowsForm, std::string* error) {
  std::u16string path;
  if (dir.empty() || !windowsFormPath(dir, &path)) {
    *error = "cannot use '" + dir + "' as the cache directory";
    return false;
  }
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  if (!createDirectoryChain(path)) {
    *error = "cannot create the cache directory '" + dir + "'";
    return false;
  }
  *windowsForm = path;
  return true;
}

std::u16string cacheHomeFor(const std::u16string& home, bool checksums) {
  if (!checksums) return home;
  return home + (home.back() == u'\\' ? u"" : u"\\") + u"checksums";
}
