// The in-memory machine's directory listings and their scripted faults, and its open directories.
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/listing_pattern.h"
#include "support/memory_machine.h"
#include "support/memory_machine_nodes.h"

// A listing is a snapshot of the entries that matched when it was opened.
struct MemoryMachine::Listing {
  std::vector<FsFindData> entries;
  // Index of the entry the next findNext call hands out. The opening call has already given
  // entries[0], so a listing reaches its caller with this at 1.
  size_t next = 0;
  // The folded path by which findNext looks up a scripted failure. It stays empty for a
  // pass-through listing, which leaves findNext before that lookup.
  std::u16string directoryKey;
  FsFindHandle* real = nullptr;  // a pass-through listing of the real platform
};

namespace {

FsFindResult answer(FsFindStatus status, uint32_t code = 0) {
  FsFindResult result;
  result.status = status;
  result.code = code;
  return result;
}

constexpr uint32_t PATH_NOT_FOUND = 3;  // ERROR_PATH_NOT_FOUND

// Builds a listing entry from a node. The name is a parameter because "." and ".." are shown with
// a directory's data under another name, and a directory's size is reported as 0 whatever the node
// holds.
FsFindData entryOf(const MemoryMachine::Node& node, const std::u16string& name, char16_t drive) {
  FsFindData data;
  data.id.volume = memoryMachineVolume(drive);
  data.id.file = node.id;
  data.attributes = node.attributes;
  data.creationTime = node.creation;
  data.lastAccessTime = node.lastAccess;
  data.lastWriteTime = node.lastWrite;
  data.size = node.directory ? 0 : node.size;
  // A name of FS_MAX_PATH units or more is cut to FS_MAX_PATH - 1, which leaves the last unit of
  // the array for a terminator.
  size_t units = name.size() < FS_MAX_PATH ? name.size() : FS_MAX_PATH - 1;
  std::memcpy(data.name, name.data(), units * sizeof(char16_t));
  std::memcpy(data.shortName, node.shortName.data(), node.shortName.size() * sizeof(char16_t));
  return data;
}

MemoryMachine::Listing* listingOf(FsFindHandle* handle) {
  return reinterpret_cast<MemoryMachine::Listing*>(handle);
}

MemoryMachine::Directory* directoryOf(FsDirectory* directory) {
  return reinterpret_cast<MemoryMachine::Directory*>(directory);
}

// Atomic because the whole process shares it and newMemoryMachineId takes no lock. The first id
// given is 1, so 0 stays free to mean "no id known" where listed ids are compared.
std::atomic<uint64_t> lastId{0};

}  // namespace

uint64_t newMemoryMachineId() {
  return ++lastId;
}

// Counts a listing call and looks up a fault scripted for its number. findFirst, findNext and
// listDirectory share the one count: from a count of 0, a findFirst is call 1 and two findNext
// calls are 2 and 3, so a fault for 3 strikes the second findNext. The caller must hold lock_.
bool MemoryMachine::listingFault(Fault* fault) {
  ++calls_;
  auto scripted = callFaults_.find(calls_);
  if (scripted == callFaults_.end()) return false;
  *fault = scripted->second;
  return true;
}

FsFindResult MemoryMachine::findFirst(const char16_t* pattern, FsFindData* data, FsFindHandle** handle) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *handle = nullptr;
  std::u16string directoryPart, namePart;
  // Real paths branch off before listingFault, so pass-through calls use up no scripted call
  // numbers.
  if (pattern && splitListingPattern(pattern, &directoryPart, &namePart) && isReal(directoryPart.c_str())) {
    // The real handle is wrapped in a Listing so that findNext and findClose can take either kind
    // of handle and tell them apart by the real member.
    std::unique_ptr<Listing> listing(new Listing);
    FsFindResult result = systemPlatform().findFirst(pattern, data, &listing->real);
    if (result.status != FsFindStatus::Ok) return result;
    ++openListings_;
    *handle = reinterpret_cast<FsFindHandle*>(listing.release());
    return result;
  }
  Fault fault;
  // This comes before the pattern is examined, so a numbered fault strikes even a call whose
  // pattern is null or malformed.
  if (listingFault(&fault)) return answer(fault.status, fault.code);
  std::u16string directory, name, full;
  if (!pattern || !splitListingPattern(pattern, &directory, &name) || !absolute(directory, &full))
    return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
  std::u16string key = memoryMachineKey(full);
  auto denied = denied_.find(key);
  // Checked before the directory is looked up, so a denied path answers its denial even when
  // nothing exists there.
  if (denied != denied_.end()) return answer(denied->second.status, denied->second.code);
  Node* parent = findAbsolute(full, true);
  if (!parent || !parent->directory) {
    // The faults of a directory come first, as its listing would meet them.
    auto sharing = shareViolations_.find(key);
    // Each refused attempt uses up one violation. With a count of 2 on an absent directory, two
    // calls answer SharingViolation and the third answers NotFound.
    if (sharing != shareViolations_.end() && sharing->second > 0) {
      --sharing->second;
      return answer(FsFindStatus::SharingViolation, 32);
    }
    return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
  }
  // The dot entries need both a wildcard and a directory below the root: "C:\" has 3 units, so a
  // longer path is not a root.
  return startListing(parent, key, name, hasWildcard(name) && full.size() > 3, data, handle);
}

// The part shared by findFirst and listDirectory: faults first, then the snapshot, then the listed
// action, then the first entry. The caller holds lock_ and passes a non-null parent. Denials are
// tested again here because listDirectory arrives without having tested them.
FsFindResult MemoryMachine::startListing(Node* parent, const std::u16string& key, const std::u16string& name,
                                         bool listsDots, FsFindData* data, FsFindHandle** handle) {
  auto denied = denied_.find(key);
  if (denied != denied_.end()) return answer(denied->second.status, denied->second.code);
  auto sharing = shareViolations_.find(key);
  if (sharing != shareViolations_.end() && sharing->second > 0) {
    --sharing->second;
    return answer(FsFindStatus::SharingViolation, 32);
  }
  std::unique_ptr<Listing> listing(new Listing);
  listing->directoryKey = key;
  char16_t drive = key[0];
  // A directory but a drive root lists "." and ".." first, when the pattern takes them.
  if (listsDots) {
    if (matchListingName(u".", name)) listing->entries.push_back(entryOf(*parent, u".", drive));
    if (matchListingName(u"..", name)) {
      listing->entries.push_back(entryOf(*parent, u"..", drive));
      // The entry is filled from the listed directory itself, so its attributes are replaced by
      // the plain directory flag. Otherwise any special attributes of that directory would show on
      // "..".
      listing->entries.back().attributes = FS_ATTR_DIRECTORY;
    }
  }
  for (auto& child : parent->children)
    if (matchListingName(child->name, name)) listing->entries.push_back(entryOf(*child, child->name, drive));
  // Runs after the snapshot is complete, so what the action adds or removes does not alter this
  // listing, yet the caller already meets the changed tree when it acts on the first entry. It
  // runs even when nothing matched.
  runListedAction(key);
  // Code 2 means that nothing matched at all, while findNext ends a listing that had entries with
  // 18. openRootDirectory relies on this status to recognise a missing name.
  if (listing->entries.empty()) return answer(FsFindStatus::NoMoreFiles, 2);
  *data = listing->entries[0];
  listing->next = 1;
  ++openListings_;
  *handle = reinterpret_cast<FsFindHandle*>(listing.release());
  return answer(FsFindStatus::Ok);
}

FsFindResult MemoryMachine::findNext(FsFindHandle* handle, FsFindData* data) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Listing* listing = listingOf(handle);
  if (!listing) return answer(FsFindStatus::Other, 6);  // ERROR_INVALID_HANDLE
  if (listing->real) return systemPlatform().findNext(listing->real, data);
  Fault fault;
  if (listingFault(&fault)) return answer(fault.status, fault.code);
  auto failing = failAfter_.find(listing->directoryKey);
  // Tested before the end of the listing, so a limit equal to the number of entries replaces the
  // normal end with the failure. With a limit of 2, the opening call gives one entry, findNext
  // gives the second, and the next call fails. Limits 0 and 1 both fail at the first findNext, and
  // dot entries count too.
  if (failing != failAfter_.end() && listing->next >= failing->second.entries)
    return answer(failing->second.fault.status, failing->second.fault.code);
  if (listing->next >= listing->entries.size()) return answer(FsFindStatus::NoMoreFiles, 18);
  *data = listing->entries[listing->next++];
  return answer(FsFindStatus::Ok);
}

// Must be called once for each listing opened successfully; a null handle is ignored and leaves
// the count alone.
void MemoryMachine::findClose(FsFindHandle* handle) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!handle) return;
  if (listingOf(handle)->real) systemPlatform().findClose(listingOf(handle)->real);
  delete listingOf(handle);
  --openListings_;
}

// The number n is absolute, not relative to this moment: listingCalls() + 1 names the next counted
// call. Scripting the same number again replaces its fault.
void MemoryMachine::failListingCall(unsigned n, FsFindStatus status, uint32_t code) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  callFaults_[n] = Fault{status, code};
}

// Sets the number of attempts still to be refused, replacing what was left of an earlier count; 0
// ends the refusals. The directory need not exist yet.
void MemoryMachine::shareViolations(const char16_t* directory, unsigned count) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (directory && absolute(directory, &full)) shareViolations_[memoryMachineKey(full)] = count;
}

void MemoryMachine::failListingAfter(const char16_t* directory, unsigned entries, uint32_t code,
                                     FsFindStatus status) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (directory && absolute(directory, &full))
    failAfter_[memoryMachineKey(full)] = Failure{entries, {status, code}};
}

// Unlike a sharing violation, a denial is not used up by the attempts it refuses, and it is tested
// first when both are scripted.
void MemoryMachine::denyListing(const char16_t* directory, uint32_t code, FsFindStatus status) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (directory && absolute(directory, &full)) denied_[memoryMachineKey(full)] = Fault{status, code};
}

unsigned MemoryMachine::listingCalls() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return calls_;
}

unsigned MemoryMachine::openListings() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return openListings_;
}

void MemoryMachine::runListedAction(const std::u16string& key) {
  auto action = listedActions_.find(key);
  if (action == listedActions_.end()) return;
  std::function<void()> run = std::move(action->second);
  // Erased before it runs, so the action happens once, and it may list the same directory or
  // script a new action without starting itself again. Since lock_ is recursive, it can call the
  // machine from the same thread.
  listedActions_.erase(action);
  run();
}

unsigned MemoryMachine::openDirectories() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return openDirectories_;
}

void MemoryMachine::whenListed(const char16_t* directory, std::function<void()> action) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::u16string full;
  if (directory && absolute(directory, &full)) listedActions_[memoryMachineKey(full)] = std::move(action);
}

FsFindResult MemoryMachine::openRootDirectory(const char16_t* path, FsDirectory** directory) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *directory = nullptr;
  std::unique_ptr<Directory> open(new Directory);
  std::u16string full;
  if (!path || !absolute(path, &full)) return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
  open->key = memoryMachineKey(full);
  open->drive = open->key[0];
  if (isReal(path)) {
    FsFindResult result = systemPlatform().openRootDirectory(path, &open->real);
    if (result.status != FsFindStatus::Ok) return result;
  } else {
    uint64_t listedId = 0;
    if (full.size() > 3) {
      // Looked up in its parent's listing, as the Windows layer does (a trailing backslash names
      // no entry there), and opened as what that listing showed.
      FsFindData entry;
      FsFindHandle* lookup = nullptr;
      // This is a full listing call on the parent: it takes a call number, meets the parent's
      // scripted faults and runs the parent's listed action.
      FsFindResult found = findFirst(full.c_str(), &entry, &lookup);
      if (found.status == FsFindStatus::NoMoreFiles) return answer(FsFindStatus::NotFound, 2);
      if (found.status != FsFindStatus::Ok) return found;
      findClose(lookup);
      if ((entry.attributes & FS_ATTR_REPARSE_POINT) || !(entry.attributes & FS_ATTR_DIRECTORY))
        return answer(FsFindStatus::Refused, 267);  // ERROR_DIRECTORY
      listedId = entry.id.file;
    }
    // Looked up afresh because the parent's listed action may have changed the tree meanwhile. If
    // the listing showed id 7 and the name now belongs to id 9, the comparison below refuses it;
    // if the name is gone, the answer is NotFound.
    open->node = findAbsolute(full, false);
    if (!open->node) return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
    if (!open->node->directory || !open->node->junctionTarget.empty() ||
        (listedId != 0 && open->node->id != listedId))
      return answer(FsFindStatus::Refused, 267);
  }
  ++openDirectories_;
  *directory = reinterpret_cast<FsDirectory*>(open.release());
  return answer(FsFindStatus::Ok);
}

FsFindResult MemoryMachine::openChildDirectory(FsDirectory* parent, const char16_t* name,
                                               const FsFileId& listed, FsDirectory** child) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *child = nullptr;
  Directory* held = directoryOf(parent);
  if (!held || !name) return answer(FsFindStatus::Other, 87);
  std::unique_ptr<Directory> open(new Directory);
  open->drive = held->drive;
  if (held->real) {
    FsFindResult result = systemPlatform().openChildDirectory(held->real, name, listed, &open->real);
    if (result.status != FsFindStatus::Ok) return result;
    // Only a root key already ends in a backslash: "C:\" and "SUB" give "C:\SUB", to which "DEEP"
    // is joined with a separator as "C:\SUB\DEEP".
    open->key = held->key + (held->key.size() > 3 ? u"\\" : u"") + foldedName(name);
  } else {
    Node* node = childNamed(held->node, name);
    if (!node) return answer(FsFindStatus::NotFound, 2);
    // A junction is opened as itself and refused; another entry under the name is not the one listed.
    bool same = node->directory && node->junctionTarget.empty() &&
                (listed.file == 0 || listed.file == node->id) &&
                (listed.volume == 0 || listed.volume == memoryMachineVolume(held->drive));
    if (!same) return answer(FsFindStatus::Changed, 267);
    open->node = node;
    open->key = held->key + (held->key.size() > 3 ? u"\\" : u"") + foldedName(node->name);
    open->drive = held->drive;
  }
  ++openDirectories_;
  *child = reinterpret_cast<FsDirectory*>(open.release());
  return answer(FsFindStatus::Ok);
}

FsFindResult MemoryMachine::listDirectory(FsDirectory* directory, FsFindData* data, FsFindHandle** handle) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *handle = nullptr;
  Directory* held = directoryOf(directory);
  if (!held) return answer(FsFindStatus::Other, 6);
  if (held->real) {
    std::unique_ptr<Listing> listing(new Listing);
    FsFindResult result = systemPlatform().listDirectory(held->real, data, &listing->real);
    // The action is run here because this branch does not reach startListing. It runs after the
    // real listing was opened, and also when that opening failed.
    runListedAction(held->key);
    if (result.status != FsFindStatus::Ok) return result;
    ++openListings_;
    *handle = reinterpret_cast<FsFindHandle*>(listing.release());
    return result;
  }
  Fault fault;
  if (listingFault(&fault)) return answer(fault.status, fault.code);
  return startListing(held->node, held->key, u"*", held->key.size() > 3, data, handle);
}

// An in-memory listing begun from this directory stays usable afterwards, since it holds copies of
// its entries and not the Directory.
void MemoryMachine::closeDirectory(FsDirectory* directory) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Directory* held = directoryOf(directory);
  if (!held) return;
  if (held->real) systemPlatform().closeDirectory(held->real);
  delete held;
  --openDirectories_;
}

FILE* MemoryMachine::openListedFile(FsDirectory* directory, const char16_t* name, const FsFileId& listed) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Directory* held = directoryOf(directory);
  if (held && held->real) return systemPlatform().openListedFile(held->real, name, listed);
  Node* node = held && name ? childNamed(held->node, name) : nullptr;
  // The errno tells the cases apart: ENOENT when the directory, the name or the entry is missing,
  // EACCES for a directory, EIDRM when another entry now has the name. A listed id of 0 skips the
  // comparison.
  int error = !node                                           ? ENOENT
              : node->directory                               ? EACCES
              : (listed.file != 0 && listed.file != node->id) ? EIDRM
                                                              : 0;
  if (error) {
    errno = error;
    return nullptr;
  }
  return openContent(node);
}
