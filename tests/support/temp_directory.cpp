// Temporary directories for tests that touch the real file system.
#include "support/temp_directory.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/drive_map.h"
#include "platform/platform.h"

// Makes a uniquely named directory under the system's temporary folder through the real platform,
// and removes it with its contents when the object dies. Paths are kept in Windows form; writeFile
// turns them into native ones for stdio. If creation fails, ok_ stays false and the destructor
// removes nothing.
TempDirectory::TempDirectory() {
  std::error_code error;
  std::string base = std::filesystem::temp_directory_path(error).string();
  std::u16string root;
  if (error || !windowsFormPath(base, &root)) return;
  while (root.size() > 3 && root.back() == u'\\') root.pop_back();
  std::random_device random;
  Platform& platform = systemPlatform();
  // A name already in use makes createDirectory answer something other than Created, so another is
  // drawn, up to 16 times.
  for (int attempt = 0; attempt < 16 && !ok_; ++attempt) {
    std::string name =
        "fsplat-" + std::to_string(platform.tickCount()) + "-" + std::to_string(random() % 1000000);
    // The name is plain ASCII, so widening it byte by byte is exact.
    path_ = root + (root.back() == u'\\' ? u"" : u"\\") + std::u16string(name.begin(), name.end());
    ok_ = platform.createDirectory(path_.c_str()) == FsCreateDirResult::Created;
  }
}

TempDirectory::~TempDirectory() {
  if (ok_) removeTree(path_);
}

std::u16string TempDirectory::join(const std::u16string& relative) const {
  return path_ + u"\\" + relative;
}

bool TempDirectory::writeFile(const std::u16string& relative, const std::string& bytes) const {
  std::string native;
  if (!systemPlatform().nativePath(join(relative).c_str(), &native)) return false;
  FILE* file = std::fopen(native.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs even after a short write, and its own failure counts because buffered bytes may be
  // written only then.
  return std::fclose(file) == 0 && written;
}

bool TempDirectory::makeDir(const std::u16string& relative) const {
  return systemPlatform().createDirectory(join(relative).c_str()) == FsCreateDirResult::Created;
}

bool removeTree(const std::u16string& path) {
  Platform& platform = systemPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  std::u16string pattern = path + u"\\*";
  FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
  while (result.status == FsFindStatus::Ok) {
    std::u16string name = data.name;
    if (name != u"." && name != u"..") {
      std::u16string child = path + u"\\" + name;
      // Links are removed as links before the directory test, so the recursion does not enter
      // their targets.
      if (data.attributes & FS_ATTR_REPARSE_POINT) {
        if (platform.removeFile(child.c_str()) != 0) platform.removeDirectory(child.c_str());
      } else if (data.attributes & FS_ATTR_DIRECTORY) {
        removeTree(child);
      } else {
        platform.removeFile(child.c_str());
      }
    }
    result = platform.findNext(handle, &data);
  }
  if (handle) platform.findClose(handle);
  // This result alone is returned; failures on single entries are not reported separately.
  return platform.removeDirectory(path.c_str());
}
