// The in-memory machine's tree: drives, directories, files, junctions, and their lookup.
#include "support/memory_machine.h"

#include "platform/file_time.h"
#include "platform/name_rules.h"
#include "platform/windows_path.h"
#include "support/memory_machine_nodes.h"

namespace {

// Names are looked up as the system's own volumes fold them.
char16_t foldUnit(char16_t c) {
  return systemNameFold().fold(c);
}

// Splits a drive path into its names and drops empty ones, so doubled or trailing backslashes do
// no harm. For "C:\Data\x.txt" the scan starts at 3, finds a backslash at 7 and yields "Data",
// then "x.txt". A bare root yields no segments, which the lookups take to mean the root itself.
// The path must already have the form that absolute() ensures.
std::vector<std::u16string> segmentsOf(const std::u16string& absolute) {
  std::vector<std::u16string> segments;
  size_t i = 3;  // after "X:\"
  while (i < absolute.size()) {
    size_t end = absolute.find(u'\\', i);
    if (end == std::u16string::npos) end = absolute.size();
    if (end > i) segments.push_back(absolute.substr(i, end - i));
    i = end + 1;
  }
  return segments;
}

// Each pass of findAbsolute crosses at most one junction and the last pass must cross none, so a
// path through 31 junctions still resolves and one through 32 gives null.
constexpr int JUNCTION_DEPTH_LIMIT = 32;  // a loop of junctions ends the lookup
constexpr size_t MAX_NAME_UNITS = 255;    // the longest name a Windows volume keeps

}  // namespace

// Folds unit by unit, giving the form used as the key in byName. Attaching, finding and detaching
// must all go through it, or an entry could be listed but not found.
std::u16string foldedName(const std::u16string& name) {
  std::u16string folded;
  for (char16_t c : name) folded += foldUnit(c);
  return folded;
}

MemoryMachine::Node* childNamed(MemoryMachine::Node* parent, const std::u16string& name) {
  auto found = parent->byName.find(foldedName(name));
  return found == parent->byName.end() ? nullptr : found->second;
}

// The parent's children vector owns the node and keeps the order of adding, while byName only
// points at it for lookup. Callers first make sure that the name is free: a second child with the
// same folded name would take over the byName slot and leave the first unreachable by name.
MemoryMachine::Node* attachChild(MemoryMachine::Node* parent, std::unique_ptr<MemoryMachine::Node> child) {
  MemoryMachine::Node* node = child.get();
  parent->byName[foldedName(node->name)] = node;
  parent->children.push_back(std::move(child));
  return node;
}

// Takes the child out of both containers and hands ownership to the caller, or returns null when
// it is not a child of parent. The child must still carry the name it was attached under, because
// the byName key is computed from it; rename a node only after this call.
std::unique_ptr<MemoryMachine::Node> detachChild(MemoryMachine::Node* parent, MemoryMachine::Node* child) {
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (it->get() != child) continue;
    std::unique_ptr<MemoryMachine::Node> taken = std::move(*it);
    // The erase invalidates the iterator, so the loop must not go on; child itself stays valid
    // because taken now owns it.
    parent->children.erase(it);
    parent->byName.erase(foldedName(child->name));
    return taken;
  }
  return nullptr;
}

// Gives one key for all spellings of a directory: "C:\Temp\" and "c:\temp" come out equal.
// Trimming stops at three units so that a root keeps its backslash.
std::u16string memoryMachineKey(const std::u16string& absolute) {
  std::u16string key;
  for (char16_t c : absolute) key += foldUnit(c);
  while (key.size() > 3 && key.back() == u'\\') key.pop_back();
  return key;
}

MemoryMachine::MemoryMachine() {
  accounts_.push_back(userName_);
}

// Defined here because the header only declares Node and Drive, and the unique_ptr members need
// the complete types to destroy them.
MemoryMachine::~MemoryMachine() {}

MemoryMachine& MemoryMachine::addDrive(const char16_t* drive, FsDriveType type, const char16_t* fileSystem) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::unique_ptr<Drive> entry(new Drive);
  entry->type = type;
  // Kept apart from the name, so that a volume without information differs from one whose file
  // system name is empty.
  entry->hasFileSystem = fileSystem != nullptr;
  entry->fileSystem = fileSystem ? fileSystem : u"";
  entry->root.directory = true;
  entry->root.attributes = FS_ATTR_DIRECTORY;
  // The letter is folded as in every lookup of drives_. Assigning over an existing letter destroys
  // the old drive together with its whole tree.
  drives_[foldUnit(drive[0])] = std::move(entry);
  return *this;
}

// Resolves path against the current directory and accepts only results with a colon in second
// place, at least three units long. The code that later reads the drive letter or skips the first
// three units relies on this. On failure out is left untouched.
bool MemoryMachine::absolute(const std::u16string& path, std::u16string* out) {
  std::u16string resolved;
  if (!resolveWindowsPath(path, currentDir_, &resolved) || resolved.size() < 3 || resolved[1] != u':')
    return false;
  *out = resolved;
  return true;
}

// Walks the segments from the drive's root and starts over with a rewritten path at each junction.
// If C:\link leads to D:\data, then "C:\link\sub\x" stops at the first segment, becomes
// "D:\data\sub\x" and is walked again from the root of D.
MemoryMachine::Node* MemoryMachine::findAbsolute(const std::u16string& absolutePath, bool followLast) {
  std::u16string path = absolutePath;
  for (int depth = 0; depth < JUNCTION_DEPTH_LIMIT; ++depth) {
    auto drive = drives_.find(foldUnit(path[0]));
    if (drive == drives_.end()) return nullptr;
    Node* node = &drive->second->root;
    std::vector<std::u16string> segments = segmentsOf(path);
    size_t i = 0;
    for (; i < segments.size(); ++i) {
      // A file in the middle of a path has nothing below it, so the lookup ends with null there.
      node = node->directory ? childNamed(node, segments[i]) : nullptr;
      if (!node) return nullptr;
      bool last = i + 1 == segments.size();
      // A junction at the last step is returned as itself unless followLast is set, which lets
      // callers remove or rename the link rather than its target.
      if (!node->junctionTarget.empty() && (!last || followLast)) break;
    }
    if (i == segments.size()) return node;
    // Continue below the junction's target with the segments that remain.
    std::u16string rest = node->junctionTarget;
    // A target that is a drive root already ends in a backslash, so this can double it; segmentsOf
    // skips the empty name.
    for (size_t k = i + 1; k < segments.size(); ++k) rest += u'\\' + segments[k];
    path = rest;
  }
  return nullptr;
}

MemoryMachine::Node* MemoryMachine::find(const std::u16string& path, bool followLast) {
  std::u16string full;
  return absolute(path, &full) ? findAbsolute(full, followLast) : nullptr;
}

// Splits off the last name into leaf and looks up the directory above it, following junctions.
// Null for a drive root, which has no parent, so callers that need a parent refuse roots without a
// check of their own.
MemoryMachine::Node* MemoryMachine::parentOf(const std::u16string& absolutePath, std::u16string* leaf) {
  std::u16string trimmed = absolutePath;
  while (trimmed.size() > 3 && trimmed.back() == u'\\') trimmed.pop_back();
  size_t cut = trimmed.rfind(u'\\');
  if (trimmed.size() <= 3 || cut == std::u16string::npos) return nullptr;
  *leaf = trimmed.substr(cut + 1);
  // For "C:\a" the last backslash is at 2, and cutting there would leave "C:", so at least three
  // units are kept.
  Node* parent = findAbsolute(trimmed.substr(0, cut < 3 ? 3 : cut), true);
  return (parent && parent->directory) ? parent : nullptr;
}

// Walks like findAbsolute but creates what is missing. Directories made before a failure further
// down stay in the tree.
MemoryMachine::Node* MemoryMachine::makeDirectories(const std::u16string& absolutePath) {
  auto drive = drives_.find(foldUnit(absolutePath[0]));
  if (drive == drives_.end()) return nullptr;
  std::u16string walked = absolutePath.substr(0, 3);
  Node* node = &drive->second->root;
  for (const std::u16string& segment : segmentsOf(absolutePath)) {
    if (segment.size() > MAX_NAME_UNITS) return nullptr;
    // Holds the path as the caller spelled it, up to this segment, so that a junction met here can
    // be resolved from the root. The separator is left out directly after "X:\".
    walked += (walked.size() > 3 ? u"\\" : u"") + segment;
    Node* child = childNamed(node, segment);
    if (!child) {
      std::unique_ptr<Node> made(new Node);
      made->name = segment;
      made->directory = true;
      made->attributes = FS_ATTR_DIRECTORY;
      made->creation = made->lastAccess = made->lastWrite = unixTimeToFileTime(calendarSeconds(), 0);
      child = attachChild(node, std::move(made));
    }
    // Go on below the junction's target, not inside the link's own node. A target that does not
    // exist gives null and ends the walk.
    if (!child->junctionTarget.empty()) child = findAbsolute(walked, true);
    if (!child || !child->directory) return nullptr;
    node = child;
  }
  return node;
}

// Shared by the public adders. An existing entry of the same kind is updated in place, keeping its
// children and times; one of the other kind is refused. The mutex is recursive because callers
// such as addFile already hold it.
MemoryMachine::Node* MemoryMachine::addEntry(const char16_t* path, bool directory, uint32_t attributes,
                                             const char16_t* shortName) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full, leaf;
  if (!path || !absolute(path, &full)) return nullptr;
  if (full.size() == 3) return directory ? findAbsolute(full, false) : nullptr;  // a root is no file
  std::u16string trimmed = full;
  while (trimmed.back() == u'\\') trimmed.pop_back();
  size_t cut = trimmed.rfind(u'\\');
  Node* parent = makeDirectories(trimmed.substr(0, cut < 3 ? 3 : cut));
  if (!parent) return nullptr;
  leaf = trimmed.substr(cut + 1);
  if (leaf.size() > MAX_NAME_UNITS) return nullptr;
  Node* node = childNamed(parent, leaf);
  if (node && node->directory != directory) return nullptr;
  if (!node) {
    std::unique_ptr<Node> made(new Node);
    made->name = leaf;
    node = attachChild(parent, std::move(made));
    node->creation = node->lastAccess = node->lastWrite = unixTimeToFileTime(calendarSeconds(), 0);
  }
  // An existing entry takes the new spelling. Its byName key stays right, since the lookup matched
  // on the folded name.
  node->name = leaf;
  node->directory = directory;
  // The directory bit follows the kind of entry, whatever the caller passed.
  node->attributes = directory ? (attributes | FS_ATTR_DIRECTORY) : (attributes & ~FS_ATTR_DIRECTORY);
  node->shortName = shortName ? shortName : u"";
  if (node->shortName.size() > 13) node->shortName.resize(13);
  return node;
}

bool MemoryMachine::addDir(const char16_t* path, uint32_t attributes, const char16_t* shortName) {
  return addEntry(path, true, attributes, shortName) != nullptr;
}

bool MemoryMachine::addFile(const char16_t* path, uint64_t size, uint32_t attributes,
                            const char16_t* shortName) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Node* node = addEntry(path, false, attributes, shortName);
  if (!node) return false;
  node->size = size;
  // Replacing a file that had content drops that content, so opening it then fails with ENOENT.
  node->hasContent = false;
  node->content.clear();
  return true;
}

bool MemoryMachine::addFileContent(const char16_t* path, const std::string& content, uint32_t attributes) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Node* node = addEntry(path, false, attributes, u"");
  if (!node) return false;
  node->size = content.size();
  // A flag of its own, because an empty string is valid content: such a file opens and reads as
  // empty.
  node->hasContent = true;
  node->content = content;
  return true;
}

// The target is made absolute now, against the present current directory, but is only looked up
// when a path crosses the junction. It may therefore be added later.
bool MemoryMachine::addJunction(const char16_t* path, const char16_t* target) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string targetPath;
  if (!target || !absolute(target, &targetPath)) return false;
  Node* node = addEntry(path, true, FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT, u"");
  if (!node) return false;
  node->junctionTarget = targetPath;
  return true;
}

bool MemoryMachine::setTimes(const char16_t* path, uint64_t creation, uint64_t lastAccess,
                             uint64_t lastWrite) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Node* node = path ? find(path, false) : nullptr;
  if (!node) return false;
  node->creation = creation;
  node->lastAccess = lastAccess;
  node->lastWrite = lastWrite;
  return true;
}

bool MemoryMachine::setOpenError(const char16_t* path, int error) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Follows a final junction as openSharedRead does, so the error is set on the very node that
  // would be opened. An error of 0 clears it again.
  Node* node = path ? find(path, true) : nullptr;
  if (!node) return false;
  node->openError = error;
  return true;
}

bool MemoryMachine::exists(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return path && find(path, false) != nullptr;
}

void MemoryMachine::passThrough(const std::u16string& realDirectory) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (absolute(realDirectory, &full)) realDirectories_.push_back(memoryMachineKey(full));
}

// Compares folded keys by prefix. A null path is not real, so callers may ask this before they
// check the pointer themselves.
bool MemoryMachine::isReal(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (!path || realDirectories_.empty() || !absolute(path, &full)) return false;
  std::u16string key = memoryMachineKey(full);
  for (const std::u16string& real : realDirectories_) {
    if (key.compare(0, real.size(), real) != 0) continue;
    // The prefix must end at a name boundary: "C:\tmp" covers "C:\tmp\a" but not "C:\tmpx". The
    // last test is for a drive root, whose key already ends in the backslash.
    if (key.size() == real.size() || key[real.size()] == u'\\' || real.back() == u'\\') return true;
  }
  return false;
}

std::vector<std::u16string> MemoryMachine::logicalDriveRoots() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::vector<std::u16string> roots;
  // The map is ordered by letter, so roots come out alphabetically and not in the order they were
  // added.
  for (auto& drive : drives_) roots.push_back(std::u16string(1, drive.first) + u":\\");
  return roots;
}

FsDriveType MemoryMachine::driveType(const char16_t* root) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!root || !root[0] || root[1] != u':') return FS_DRIVE_NO_ROOT_DIR;
  auto drive = drives_.find(foldUnit(root[0]));
  return drive == drives_.end() ? FS_DRIVE_NO_ROOT_DIR : drive->second->type;
}

bool MemoryMachine::volumeFileSystem(const char16_t* root, std::u16string* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!root || !root[0] || root[1] != u':' || !name) return false;
  auto drive = drives_.find(foldUnit(root[0]));
  if (drive == drives_.end() || !drive->second->hasFileSystem) return false;
  *name = drive->second->fileSystem;
  return true;
}

// Every drive of the machine looks names up without case, as Windows volumes do.
NameRule MemoryMachine::nameRule(const char16_t* root) {
  (void)root;
  return systemNameFold();
}
