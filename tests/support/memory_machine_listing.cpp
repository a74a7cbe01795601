// The in-memory machine's directory listings and their scripted faults.
#include <cstring>

#include "platform/listing_pattern.h"
#include "support/memory_machine.h"
#include "support/memory_machine_nodes.h"

// A listing is a snapshot of the entries that matched when it was opened.
struct MemoryMachine::Listing {
  std::vector<FsFindData> entries;
  // Index of the entry findNext hands out next; findFirst sets it to 1 because it has delivered
  // entry 0 itself.
  size_t next = 0;
  // Key of the directory as findFirst was asked for it, kept so that findNext can look it up in
  // failAfter_; a pass-through listing leaves it empty.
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

FsFindData entryOf(const MemoryMachine::Node& node, const std::u16string& name) {
  FsFindData data;
  data.attributes = node.attributes;
  data.creationTime = node.creation;
  data.lastAccessTime = node.lastAccess;
  data.lastWriteTime = node.lastWrite;
  data.size = node.directory ? 0 : node.size;
  // At most FS_MAX_PATH - 1 units are copied, so a name of FS_MAX_PATH units or more loses its
  // tail.
  size_t units = name.size() < FS_MAX_PATH ? name.size() : FS_MAX_PATH - 1;
  std::memcpy(data.name, name.data(), units * sizeof(char16_t));
  std::memcpy(data.shortName, node.shortName.data(), node.shortName.size() * sizeof(char16_t));
  return data;
}

MemoryMachine::Listing* listingOf(FsFindHandle* handle) {
  return reinterpret_cast<MemoryMachine::Listing*>(handle);
}

}  // namespace

// Counts one listing call, findFirst and findNext alike, and fills fault when that number is
// scripted. The count moves on whether or not the call fails, so a fault set for call 3 strikes
// the third counted call and not the fourth.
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
  // Real directories are passed through before listingFault runs, so they use up no call numbers
  // and meet no scripted fault.
  if (pattern && splitListingPattern(pattern, &directoryPart, &namePart) && isReal(directoryPart.c_str())) {
    std::unique_ptr<Listing> listing(new Listing);
    FsFindResult result = systemPlatform().findFirst(pattern, data, &listing->real);
    // On failure the unique_ptr frees the wrapper, the caller's handle stays null and
    // openListings_ is untouched.
    if (result.status != FsFindStatus::Ok) return result;
    ++openListings_;
    *handle = reinterpret_cast<FsFindHandle*>(listing.release());
    return result;
  }
  Fault fault;
  if (listingFault(&fault)) return answer(fault.status, fault.code);
  std::u16string directory, name, full;
  if (!pattern || !splitListingPattern(pattern, &directory, &name) || !absolute(directory, &full))
    return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
  std::u16string key = memoryMachineKey(full);
  // Faults keyed by path are looked up before the directory itself, so they apply even to one that
  // the tree does not hold. A denial wins over a sharing violation and leaves its count alone.
  auto denied = denied_.find(key);
  if (denied != denied_.end()) return answer(denied->second.status, denied->second.code);
  auto sharing = shareViolations_.find(key);
  if (sharing != shareViolations_.end() && sharing->second > 0) {
    // Each refused open uses up one: with a count of 2, two opens fail here and the third goes on.
    --sharing->second;
    return answer(FsFindStatus::SharingViolation, 32);
  }
  Node* parent = findAbsolute(full, true);
  if (!parent || !parent->directory) return answer(FsFindStatus::NotFound, PATH_NOT_FOUND);
  std::unique_ptr<Listing> listing(new Listing);
  listing->directoryKey = key;
  // A directory but a drive root lists "." and ".." first, when the pattern takes them.
  if (hasWildcard(name) && full.size() > 3) {
    if (matchListingName(u".", name)) listing->entries.push_back(entryOf(*parent, u"."));
    if (matchListingName(u"..", name)) {
      // The ".." entry borrows the times of the listed directory, not those of its parent, and its
      // attributes are then replaced by the directory bit alone.
      listing->entries.push_back(entryOf(*parent, u".."));
      listing->entries.back().attributes = FS_ATTR_DIRECTORY;
    }
  }
  for (auto& child : parent->children)
    if (matchListingName(child->name, name)) listing->entries.push_back(entryOf(*child, child->name));
  // Dot entries count as matches, so an empty directory below the root gets here only when the
  // pattern takes neither of them.
  if (listing->entries.empty()) return answer(FsFindStatus::NoMoreFiles, 2);
  *data = listing->entries[0];
  listing->next = 1;
  // From here the caller owns the listing and must hand it to findClose, which lowers this count
  // again.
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
  // With entries at 2, findFirst delivers one entry and the first findNext another; the following
  // call finds next at 2 and fails, and so does a retry, since next stays put. Dot entries count
  // too, and 0 acts like 1 because findFirst does not look here.
  if (failing != failAfter_.end() && listing->next >= failing->second.entries)
    return answer(failing->second.fault.status, failing->second.fault.code);
  if (listing->next >= listing->entries.size()) return answer(FsFindStatus::NoMoreFiles, 18);
  *data = listing->entries[listing->next++];
  return answer(FsFindStatus::Ok);
}

void MemoryMachine::findClose(FsFindHandle* handle) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!handle) return;
  if (listingOf(handle)->real) systemPlatform().findClose(listingOf(handle)->real);
  delete listingOf(handle);
  --openListings_;
}

void MemoryMachine::failListingCall(unsigned n, FsFindStatus status, uint32_t code) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The number is compared with the count that listingCalls returns, so listingCalls() + 1 names
  // the next counted call.
  callFaults_[n] = Fault{status, code};
}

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
