// Reading a listing ahead of the walk, and telling which subdirectories the walk enters.
#include "walk/fetched_listing.h"

#include <algorithm>

#include "base/text_basic.h"

namespace {

// Appends data's entry to listing, its names to the listing's name buffer.
void addEntry(const FsFindData& data, FetchedListing* listing) {
  FetchedEntry entry;
  entry.attributes = data.attributes;
  entry.creationTime = data.creationTime;
  entry.lastAccessTime = data.lastAccessTime;
  entry.lastWriteTime = data.lastWriteTime;
  entry.size = data.size;
  entry.id = data.id;
  std::u16string& names = listing->names;
  // Names are kept as offsets because appending may reallocate the buffer. Each offset is taken
  // just before its append: with an empty buffer, "ab" starts at 0 and its short name at 3, after
  // the null.
  entry.name = names.size();
  names.append(data.name, textLength(data.name));
  names.push_back(u'\0');
  entry.shortName = names.size();
  names.append(data.shortName, textLength(data.shortName));
  names.push_back(u'\0');
  listing->entries.push_back(entry);
}

// Copies the null-terminated text into a buffer of units units, cut to fit and terminated.
void copyText(const char16_t* text, char16_t* out, size_t units) {
  size_t length = 0;
  // One unit is held back for the null: with units 4, "abcde" becomes "abc".
  for (; length + 1 < units && text[length] != 0; ++length) out[length] = text[length];
  out[length] = 0;
}

// Reads the listing of the open directory into out.
void readListing(Platform& platform, size_t maxEntries, FetchedListing* out) {
  FsFindData data;
  out->firstResult = platform.listDirectory(out->directory.get(), &data, &out->handle);
  if (out->firstResult.status != FsFindStatus::Ok) {
    // A failed start leaves no handle for closeFetched and gives up the directory, so only
    // firstResult carries meaning.
    out->handle = nullptr;
    out->directory.reset();
    return;
  }
  addEntry(data, out);
  for (;;) {
    // The bound is tested before findNext, so no entry is taken from the handle and then lost. A
    // directory of exactly maxEntries entries also counts as bounded, since its end has not been
    // seen; the first entry is kept even when maxEntries is 0.
    if (out->entries.size() >= maxEntries) {
      out->bounded = true;
      return;
    }
    FsFindResult next = platform.findNext(out->handle, &data);
    if (next.status != FsFindStatus::Ok) {
      out->endResult = next;
      if (next.status == FsFindStatus::NoMoreFiles) closeFetched(platform, out);
      return;
    }
    addEntry(data, out);
  }
}

}  // namespace

void fetchListing(Platform& platform, const ListingTarget& target, size_t maxEntries, FetchedListing* out) {
  out->firstResult = openTarget(platform, target, &out->directory);
  if (out->firstResult.status == FsFindStatus::Ok) readListing(platform, maxEntries, out);
}

void fetchChildListing(Platform& platform, const DirectoryHandle& parent, const char16_t* name,
                       const FsFileId& id, size_t maxEntries, FetchedListing* out) {
  FsDirectory* opened = nullptr;
  out->firstResult = platform.openChildDirectory(parent.get(), name, id, &opened);
  if (out->firstResult.status != FsFindStatus::Ok) return;
  // The directory must be stored before readListing, which lists whatever out->directory holds.
  out->directory = shareDirectory(platform, opened);
  readListing(platform, maxEntries, out);
}

void closeFetched(Platform& platform, FetchedListing* listing) {
  if (listing->handle == nullptr) return;
  platform.findClose(listing->handle);
  // Clearing the handle makes a second call do nothing.
  listing->handle = nullptr;
}

void copyEntry(const FetchedListing& listing, size_t i, FsFindData* data) {
  const FetchedEntry& entry = listing.entries[i];
  data->attributes = entry.attributes;
  data->creationTime = entry.creationTime;
  data->lastAccessTime = entry.lastAccessTime;
  data->lastWriteTime = entry.lastWriteTime;
  data->size = entry.size;
  data->id = entry.id;
  copyText(listing.nameOf(i), data->name, FS_MAX_PATH);
  copyText(listing.shortNameOf(i), data->shortName, sizeof(data->shortName) / sizeof(data->shortName[0]));
}

std::vector<PredictedDirectory> predictSubdirectories(const DescentRules& rules,
                                                      const std::u16string& pattern,
                                                      const FetchedListing& listing) {
  std::vector<PredictedDirectory> children;
  // A pattern of FS_MAX_PATH units still fits: without its asterisk it fills all but the last unit
  // of path, which takes the null.
  if (pattern.size() < 2 || pattern.size() > FS_MAX_PATH || pattern.back() != u'*') return children;
  char16_t path[FS_MAX_PATH];
  size_t prefixLength = pattern.size() - 1;
  std::copy(pattern.begin(), pattern.begin() + prefixLength, path);
  path[prefixLength] = 0;
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const FetchedEntry& entry = listing.entries[i];
    if (!(entry.attributes & FS_ATTR_DIRECTORY)) continue;
    // On Enter, path holds the child's full path. The length test matches the one in
    // DirectoryWalker::listDirectory: the walk enters a child whose path is too long but never
    // lists it, so reading it ahead would be wasted.
    if (judgeSubdirectory(rules, path, prefixLength, listing.nameOf(i), entry.attributes) == Descent::Enter &&
        directoryListable(textLength(path))) {
      PredictedDirectory child;
      // The index counts files too: for a file followed by two entered directories, the children
      // get 1 and 2.
      child.index = uint32_t(i);
      child.pattern.assign(path);
      child.pattern += u"\\*";
      child.name.assign(listing.nameOf(i));
      child.id = entry.id;
      children.push_back(std::move(child));
    }
    // Cuts path back to the parent's prefix, whatever the verdict, so that the next name is not
    // joined to this one.
    path[prefixLength] = 0;
  }
  return children;
}
