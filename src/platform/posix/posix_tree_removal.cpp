// Deleting a directory tree in the POSIX layer without ever leaving it: every step is taken
// relative to a directory descriptor opened without following a link (openat, fstatat,
// unlinkat), so a link put anywhere in the tree, the tree's own directory included, is removed
// as a link or refused, never followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system_platform.h"
#include "platform/utf8_text.h"

namespace {

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in the directory open as fd, read before any is removed ("." and ".." left out).
std::vector<std::string> entryNames(int fd) {
  std::vector<std::string> names;
  int copy = dup(fd);
  if (copy < 0) return names;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return names;
  }
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Removes the entries of the directory open as fd, whose Windows-form path is units long.
void emptyDirectory(int fd, size_t units) {
  for (const std::string& name : entryNames(fd)) {
    if (name[0] == '.') continue;
    size_t nameUnits = utf8ToUtf16(name, Utf8NameMapping::Name).size();
    if (units + 1 + nameUnits >= FS_MAX_PATH) continue;
    struct stat st;
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // Opened without following: a directory swapped for a link meanwhile is not entered.
      int child = openat(fd, name.c_str(), DIRECTORY_FLAGS);
      if (child >= 0) {
        emptyDirectory(child, units + 1 + nameUnits);
        close(child);
        unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        continue;
      }
    }
    unlinkat(fd, name.c_str(), 0);  // a file, or a link itself
  }
}

}  // namespace

bool SystemPlatform::deleteTree(const char16_t* directory) {
  std::string native;
  if (!directory || !nativePath(directory, &native)) return false;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  size_t slash = native.rfind('/');
  if (slash == std::string::npos || slash + 1 >= native.size()) return false;
  std::string parentPath = slash == 0 ? "/" : native.substr(0, slash);
  std::string name = native.substr(slash + 1);
  int parent = open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  int top = openat(parent, name.c_str(), DIRECTORY_FLAGS);  // a link here is refused
  bool removed = false;
  if (top >= 0) {
    std::u16string wide(directory);
    emptyDirectory(top, wide.size());
    close(top);
    removed = unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
  }
  close(parent);
  return removed;
}
