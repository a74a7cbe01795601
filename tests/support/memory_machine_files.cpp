// The in-memory machine's paths and files: full paths, directories, removal, renaming, file
// status and reading files that were given content.
#include <cerrno>
#include <cstring>

#include "platform/file_time.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"
#include "support/memory_machine.h"
#include "support/memory_machine_nodes.h"

namespace {

// Only the name is lowered, and only A to Z, so the suffixes must be given in lower case.
bool endsWithAny(const std::u16string& name, std::initializer_list<const char16_t*> suffixes) {
  for (const char16_t* suffix : suffixes) {
    std::u16string s(suffix);
    // Keeps the subtraction below from wrapping around for names shorter than the suffix.
    if (name.size() < s.size()) continue;
    bool same = true;
    for (size_t i = 0; i < s.size() && same; ++i) {
      char16_t c = name[name.size() - s.size() + i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      same = c == s[i];
    }
    if (same) return true;
  }
  return false;
}

// The Windows runtime's st_mode: type, read always, write unless read-only, execute for
// directories and programs; the owner's bits repeated for group and others.
uint32_t runtimeMode(const MemoryMachine::Node& node) {
  uint32_t owner = 0x100;
  if (!(node.attributes & FS_ATTR_READONLY)) owner |= 0x80;
  if (node.directory || endsWithAny(node.name, {u".exe", u".com", u".bat", u".cmd"})) owner |= 0x40;
  // A directory that is not read-only has owner bits 0x1C0, which spread to 0x1FF and give 0x41FF
  // in all. A read-only text file has 0x100, which spreads to 0x124 and gives 0x8124.
  return (node.directory ? 0x4000u : 0x8000u) | owner | (owner >> 3) | (owner >> 6);
}

}  // namespace

// Here units counts the terminator: "C:\a" has four units and needs room for five. When it does
// not fit, out is not written at all. The path need not exist.
bool MemoryMachine::fullPath(const char16_t* path, char16_t* out, size_t units) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string resolved;
  if (!path || !out || !resolveWindowsPath(path, currentDir_, &resolved) || resolved.size() + 1 > units)
    return false;
  std::memcpy(out, resolved.c_str(), (resolved.size() + 1) * sizeof(char16_t));
  return true;
}

bool MemoryMachine::currentDirectory(std::u16string* out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!out) return false;
  *out = currentDir_;
  return true;
}

// A path that does not resolve to a drive path is ignored. Whether the directory exists is not
// checked.
void MemoryMachine::setCurrentDirectoryPath(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (path && absolute(path, &full)) currentDir_ = full;
}

FsCreateDirResult MemoryMachine::createDirectory(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().createDirectory(path);
  std::u16string full, leaf;
  if (!path || !absolute(path, &full)) return FsCreateDirResult::Failed;
  // A file or a junction at the path also counts as existing, as does a drive root.
  if (findAbsolute(full, false)) return FsCreateDirResult::AlreadyExists;
  // Only the last directory is made. Unlike addDir, this fails when a directory above it is
  // missing.
  Node* parent = parentOf(full, &leaf);
  if (!parent || leaf.size() > 255) return FsCreateDirResult::Failed;
  std::unique_ptr<Node> made(new Node);
  made->name = leaf;
  made->directory = true;
  made->attributes = FS_ATTR_DIRECTORY;
  made->creation = made->lastAccess = made->lastWrite = unixTimeToFileTime(calendarSeconds(), 0);
  attachChild(parent, std::move(made));
  return FsCreateDirResult::Created;
}

// Refuses files, directories with children and drive roots, which have no parent. The last step is
// not followed, so a junction is removed without touching its target.
bool MemoryMachine::removeDirectory(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().removeDirectory(path);
  std::u16string full, leaf;
  if (!path || !absolute(path, &full)) return false;
  Node* node = findAbsolute(full, false);
  Node* parent = parentOf(full, &leaf);
  if (!node || !parent || !node->directory || !node->children.empty()) return false;
  std::unique_ptr<Node> removed = detachChild(parent, node);
  if (!removed) return false;
  // The node leaves the tree but is not destroyed, since an open directory may still point to it.
  retire(std::move(removed));
  return true;
}

// Answers 0 or an errno value. Directories and read-only files give EACCES, as the Windows runtime
// does.
int MemoryMachine::removeFile(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().removeFile(path);
  std::u16string full, leaf;
  if (!path || !absolute(path, &full)) return ENOENT;
  Node* node = findAbsolute(full, false);
  Node* parent = parentOf(full, &leaf);
  if (!node || !parent) return ENOENT;
  if (node->directory || (node->attributes & FS_ATTR_READONLY)) return EACCES;
  retire(detachChild(parent, node));
  return 0;
}

// Moves the node itself, so its content, times and children go along. The target must be free and
// its parent must exist; every check comes before the first change, so a failure leaves the tree
// as it was.
int MemoryMachine::renameFile(const char16_t* from, const char16_t* to) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(from) || isReal(to))
    return (isReal(from) && isReal(to)) ? systemPlatform().renameFile(from, to) : EXDEV;
  std::u16string source, target, sourceLeaf, targetLeaf;
  if (!from || !to || !absolute(from, &source) || !absolute(to, &target)) return ENOENT;
  Node* node = findAbsolute(source, false);
  Node* sourceParent = parentOf(source, &sourceLeaf);
  if (!node || !sourceParent) return ENOENT;
  if (findAbsolute(target, false)) return EACCES;
  Node* targetParent = parentOf(target, &targetLeaf);
  if (!targetParent) return ENOENT;
  // The added backslash limits the test to paths below the source: "C:\a" may not move to "C:\a\b"
  // but may move to "C:\ab".
  std::u16string sourceKey = memoryMachineKey(source) + u"\\";
  if (node->directory && memoryMachineKey(target).compare(0, sourceKey.size(), sourceKey) == 0)
    return EACCES;  // a directory cannot move into itself
  // Detach under the old name first, then rename, then attach: both steps compute the byName key
  // from the node's current name.
  std::unique_ptr<Node> moved = detachChild(sourceParent, node);
  moved->name = targetLeaf;
  attachChild(targetParent, std::move(moved));
  return 0;
}

// Removes an existing target file and then renames.
int MemoryMachine::replaceFile(const char16_t* from, const char16_t* to) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(from) || isReal(to))
    return (isReal(from) && isReal(to)) ? systemPlatform().replaceFile(from, to) : EXDEV;
  std::u16string source;
  // The source is checked before anything is removed, so a missing source does not cost the caller
  // the target.
  if (!from || !absolute(from, &source) || !findAbsolute(source, false)) return ENOENT;
  FsFileStatus status;
  if (fileStatus(to, &status)) {
    // This is the directory bit that runtimeMode sets; a directory is not replaced.
    if (status.mode & 0x4000) return EACCES;
    int removed = removeFile(to);
    if (removed != 0) return removed;
  }
  return renameFile(from, to);
}

bool MemoryMachine::fileStatus(const char16_t* path, FsFileStatus* status) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().fileStatus(path, status);
  std::u16string full;
  if (!path || !status || !absolute(path, &full)) return false;
  // Follows a final junction, so the status is that of its target.
  Node* node = findAbsolute(full, true);
  if (!node) return false;
  *status = FsFileStatus();
  status->mode = runtimeMode(*node);
  status->size = node->directory ? 0 : static_cast<int64_t>(node->size);
  status->modifiedTime = fileTimeToUnixSeconds(node->lastWrite);
  status->accessTime = fileTimeToUnixSeconds(node->lastAccess);
  // The Windows runtime reports the creation time in this field, not a time of change.
  status->changeTime = fileTimeToUnixSeconds(node->creation);
  char16_t letter = full[0];
  if (letter >= u'a' && letter <= u'z') letter = char16_t(letter - u'a' + u'A');
  // Drives count from A as 0, so C: gives 2. The letter comes from the path as asked, even when a
  // junction leads to another drive.
  status->device = static_cast<uint32_t>(letter - u'A');
  status->linkCount = 1;
  return true;
}

bool MemoryMachine::nativePath(const char16_t* path, std::string* native) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(path)) return systemPlatform().nativePath(path, native);
  std::u16string full;
  return path && native && absolute(path, &full) && utf16ToUtf8(full, Utf8NameMapping::None, native);
}

FILE* MemoryMachine::openSharedRead(const char* narrowPath) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string wide = narrowPath ? utf8ToUtf16(narrowPath, Utf8NameMapping::None) : std::u16string();
  std::string realNarrow;
  if (narrowPath && isReal(wide.c_str())) {
    // The real platform has its own narrow form, which may not be UTF-8, so the name is converted
    // again from UTF-16.
    if (systemPlatform().toNarrow(wide.c_str(), &realNarrow))
      return systemPlatform().openSharedRead(realNarrow.c_str());
    errno = ENOENT;
    return nullptr;
  }
  Node* node = narrowPath ? find(utf8ToUtf16(narrowPath, Utf8NameMapping::None), true) : nullptr;
  if (!node) {
    errno = ENOENT;
    return nullptr;
  }
  return openContent(node);
}

FILE* MemoryMachine::openContent(Node* node) {
  // The order decides which error wins: a directory gives EACCES even with a scripted error, and a
  // scripted error comes before the ENOENT of a file without content.
  int error = node->directory ? EACCES : node->openError ? node->openError : !node->hasContent ? ENOENT : 0;
  if (error) {
    errno = error;
    return nullptr;
  }
  // The caller gets a copy of its own to close. Later changes to the node do not show in a stream
  // that is already open.
  FILE* file = std::tmpfile();
  if (!file) return nullptr;
  if (std::fwrite(node->content.data(), 1, node->content.size(), file) != node->content.size()) {
    std::fclose(file);
    errno = EIO;
    return nullptr;
  }
  // Writing left the position at the end; without this the reader would see an empty file.
  std::rewind(file);
  return file;
}

void MemoryMachine::retire(std::unique_ptr<Node> node) {
  // Null is accepted, so the result of detachChild can be passed straight in.
  if (node) retired_.push_back(std::move(node));
}

bool MemoryMachine::exchange(const char16_t* a, const char16_t* b) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string first, second, firstLeaf, secondLeaf;
  if (!a || !b || !absolute(a, &first) || !absolute(b, &second)) return false;
  Node* one = findAbsolute(first, false);
  Node* other = findAbsolute(second, false);
  // Both parents are found while both entries are still in the tree; after the detaching these
  // paths would no longer resolve.
  Node* oneParent = parentOf(first, &firstLeaf);
  Node* otherParent = parentOf(second, &secondLeaf);
  // A missing entry, a drive root, or two paths to the same node leave the tree unchanged.
  if (!one || !other || !oneParent || !otherParent || one == other) return false;
  // Both nodes come out before either goes back. In a shared parent, attaching one under the
  // other's name first would overwrite a byName slot still in use.
  std::unique_ptr<Node> taken = detachChild(oneParent, one);
  std::unique_ptr<Node> given = detachChild(otherParent, other);
  // With "C:\x\one" and "C:\y\two", the first node ends up in y named "two" and the second in x
  // named "one". Swapping before the detaching would erase the wrong keys.
  std::swap(taken->name, given->name);
  attachChild(otherParent, std::move(taken));
  attachChild(oneParent, std::move(given));
  return true;
}
