// The in-memory machine's private folders and files: directories created with their rights,
// the folder check (with problems a test scripts), files created for writing, and the removal of
// a tree that never follows a junction.
#include <cerrno>
#include <cstdio>

#include "platform/file_time.h"
#include "platform/utf8_text.h"
#include "support/memory_machine.h"
#include "support/memory_machine_nodes.h"

// Creates, checks, opens and removes private folders and files, handing real paths to the system
// platform and serving the others from the node tree. The in-memory branches resolve a path with
// absolute, then look it up without following a final junction, so that a link can be recognised
// and refused. Creating a directory records whom it was granted to, and deleteTree works through
// the machine's own public listing and removal calls. Each public method holds the recursive
// lock_, which lets those nested calls lock again.
FsCreateDirResult MemoryMachine::createPrivateDirectory(const char16_t* path, const char16_t* userName) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().createPrivateDirectory(path, userName);
  // Tested before anything is created, so an unknown account leaves no directory behind.
  if (userName && !lookupAccount(userName)) return FsCreateDirResult::Failed;
  FsCreateDirResult made = createDirectory(path);
  if (made == FsCreateDirResult::Created) {
    char16_t full[FS_MAX_PATH];
    // Only a newly created directory gets a grant, under its full path where that can be formed
    // and otherwise as given. A null userName grants it to the machine's own user.
    grants_.emplace_back(fullPath(path, full, FS_MAX_PATH) ? full : path, userName ? userName : userName_);
  }
  return made;
}

void MemoryMachine::setFolderProblem(const char16_t* path, FsFolderProblem problem) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (path && absolute(path, &full)) folderProblems_[memoryMachineKey(full)] = problem;
}

FsFolderCheck MemoryMachine::checkPrivateFolder(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().checkPrivateFolder(path);
  FsFolderCheck check;
  std::u16string full;
  if (!path || !absolute(path, &full)) {
    check.problem = FsFolderProblem::Missing;
    return check;
  }
  check.where = full;
  Node* node = findAbsolute(full, false);
  // The scripted problem is used only once the path proves to be an ordinary folder; a missing
  // entry, a link or a file is reported as such whatever was scripted.
  auto scripted = folderProblems_.find(memoryMachineKey(full));
  if (!node) {
    check.problem = FsFolderProblem::Missing;
  } else if (!node->junctionTarget.empty()) {
    check.problem = FsFolderProblem::Link;
  } else if (!node->directory) {
    check.problem = FsFolderProblem::NotAFolder;
  } else if (scripted != folderProblems_.end()) {
    check.problem = scripted->second;
  } else {
    check.problem = FsFolderProblem::None;
    // A path is reported only together with a problem.
    check.where.clear();
  }
  return check;
}

FILE* MemoryMachine::createPrivateFile(const char16_t* path, bool text) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().createPrivateFile(path, text);
  std::u16string full;
  Node* node = path && absolute(path, &full) ? findAbsolute(full, false) : nullptr;
  // A junction is refused before the directory test, so it answers ELOOP whatever its directory
  // flag says.
  if (node && !node->junctionTarget.empty()) {
    errno = ELOOP;
    return nullptr;
  }
  if (node && node->directory) {
    errno = EACCES;
    return nullptr;
  }
  if (!node && (!path || !addFile(path, 0))) {
    errno = ENOENT;
    return nullptr;
  }
  // An existing file keeps its node, and so its id, and is only emptied; a new one was added with
  // size 0 above.
  if (node) node->size = 0;
  // What is written is not kept: the machine holds sizes and given content only.
  return std::tmpfile();
}

namespace {

// Empties directory (absolute, no trailing backslash) through the platform's listing and removal
// calls, removing junctions as links, and removes it.
bool removeListedTree(Platform& platform, const std::u16string& directory) {
  std::u16string pattern = directory + u"\\*";
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
  // Entries are removed while their listing is still open. The machine's listing is a snapshot, so
  // removing one entry does not make the loop miss the next.
  while (result.status == FsFindStatus::Ok) {
    std::u16string child = directory + u"\\" + data.name;
    if (data.name[0] != u'.' && child.size() < FS_MAX_PATH) {
      if (data.attributes & FS_ATTR_REPARSE_POINT) {
        // A link is removed without being entered, so its target's contents stay. The second call
        // serves a link that cannot be removed as a directory.
        if (!platform.removeDirectory(child.c_str())) platform.removeFile(child.c_str());
      } else if (data.attributes & FS_ATTR_DIRECTORY) {
        removeListedTree(platform, child);
      } else {
        platform.removeFile(child.c_str());
      }
    }
    result = platform.findNext(handle, &data);
  }
  if (handle != nullptr) platform.findClose(handle);
  // Failures inside the tree do not stop the loop; the answer is that of this last removal alone.
  return platform.removeDirectory(directory.c_str());
}

}  // namespace

bool MemoryMachine::deleteTree(const char16_t* directory) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(directory)) return systemPlatform().deleteTree(directory);
  std::u16string full;
  if (!directory || !absolute(directory, &full)) return false;
  Node* node = findAbsolute(full, false);
  // The starting directory must not be a junction either, since listing it would reach into its
  // target.
  if (!node || !node->directory || !node->junctionTarget.empty()) return false;
  while (full.size() > 3 && full.back() == u'\\') full.pop_back();
  // The path has lost its trailing backslashes, so "C:\tmp\" arrives as "C:\tmp" and its pattern
  // becomes "C:\tmp\*".
  return removeListedTree(*this, full);
}

FILE* MemoryMachine::openPrivateRead(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().openPrivateRead(path);
  std::u16string full;
  Node* node = path && absolute(path, &full) ? findAbsolute(full, false) : nullptr;
  std::string narrow;
  if (node && !node->junctionTarget.empty()) {
    errno = ELOOP;
    return nullptr;
  }
  // A path that cannot be converted to UTF-8 is answered like a missing file, because
  // openSharedRead takes a narrow name.
  if (!node || !utf16ToUtf8(full, Utf8NameMapping::None, &narrow)) {
    errno = ENOENT;
    return nullptr;
  }
  return openSharedRead(narrow.c_str());
}

// A junction counts as existing by its own entry, even when its target is gone.
bool MemoryMachine::entryExists(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().entryExists(path);
  std::u16string full;
  return path && absolute(path, &full) && findAbsolute(full, false) != nullptr;
}
