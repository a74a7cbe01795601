// Removing a cache's own files from a folder it shares with others.
#include "provider/named_files_removal.h"

#include "platform/platform.h"
#include "platform/windows_path.h"

// Nothing is deleted until the path has been made absolute and the platform's check has passed.
// The named files then go one by one with their results ignored, so the answer reflects only the
// final directory removal.
bool removeNamedFilesAndFolder(const char16_t* path, const std::vector<std::u16string>& fileNames,
                               FsFolderCheck* check) {
  Platform& platform = currentPlatform();
  FsFolderCheck ignored;
  if (check == nullptr) check = &ignored;
  char16_t full[FS_MAX_PATH];
  if (path == nullptr || !platform.fullPath(path, full, FS_MAX_PATH)) {
    check->problem = FsFolderProblem::Missing;
    return false;
  }
  std::u16string folder(full);
  std::u16string root = windowsPathRoot(folder);
  while (folder.size() > root.size() + 1 && folder.back() == u'\\') folder.pop_back();
  *check = platform.checkPrivateFolder(folder.c_str());
  if (check->problem != FsFolderProblem::None) return false;
  // A folder still ending in a backslash after trimming gets no second one.
  std::u16string prefix = folder.back() == u'\\' ? folder : folder + u"\\";
  for (const std::u16string& name : fileNames) platform.removeFile((prefix + name).c_str());
  // The && skips removeDirectory for a volume's root.
  bool volumeRoot = folder.size() <= root.size() + 1;
  return !volumeRoot && platform.removeDirectory(folder.c_str());
}
