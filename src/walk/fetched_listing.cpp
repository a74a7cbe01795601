// Reading a listing ahead of the walk, and telling which subdirectories the walk enters.
#include "walk/fetched_listing.h"

#include <algorithm>

#include "base/text_basic.h"

namespace {

FetchedEntry entryOf(const FsFindData& data) {
  FetchedEntry entry;
  entry.attributes = data.attributes;
  entry.creationTime = data.creationTime;
  entry.lastAccessTime = data.lastAccessTime;
  entry.lastWriteTime = data.lastWriteTime;
  entry.size = data.size;
  entry.name.assign(data.name, textLength(data.name));
  entry.shortName.assign(data.shortName, textLength(data.shortName));
  return entry;
}

// Copies text into a buffer of units units, cut to fit and terminated.
void copyText(const std::u16string& text, char16_t* out, size_t units) {
  size_t length = std::min(text.size(), units - 1);
  std::copy(text.begin(), text.begin() + length, out);
  out[length] = 0;
}

}  // namespace

void fetchListing(Platform& platform, const char16_t* pattern, size_t maxEntries, FetchedListing* out) {
  FsFindData data;
  out->firstResult = platform.findFirst(pattern, &data, &out->handle);
  if (out->firstResult.status != FsFindStatus::Ok) {
    out->handle = nullptr;
    return;
  }
  out->entries.push_back(entryOf(data));
  for (;;) {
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
    out->entries.push_back(entryOf(data));
  }
}

void closeFetched(Platform& platform, FetchedListing* listing) {
  if (listing->handle == nullptr) return;
  platform.findClose(listing->handle);
  listing->handle = nullptr;
}

void copyEntry(const FetchedEntry& entry, FsFindData* data) {
  data->attributes = entry.attributes;
  data->creationTime = entry.creationTime;
  data->lastAccessTime = entry.lastAccessTime;
  data->lastWriteTime = entry.lastWriteTime;
  data->size = entry.size;
  copyText(entry.name, data->name, FS_MAX_PATH);
  copyText(entry.shortName, data->shortName, sizeof(data->shortName) / sizeof(data->shortName[0]));
}

std::vector<PredictedDirectory> predictSubdirectories(const DescentRules& rules,
                                                      const std::u16string& pattern,
                                                      const FetchedListing& listing) {
  std::vector<PredictedDirectory> children;
  if (pattern.size() < 2 || pattern.size() > FS_MAX_PATH || pattern.back() != u'*') return children;
  char16_t path[FS_MAX_PATH];
  size_t prefixLength = pattern.size() - 1;
  std::copy(pattern.begin(), pattern.begin() + prefixLength, path);
  path[prefixLength] = 0;
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const FetchedEntry& entry = listing.entries[i];
    if (!(entry.attributes & FS_ATTR_DIRECTORY)) continue;
    if (judgeSubdirectory(rules, path, prefixLength, entry.name.c_str(), entry.attributes) ==
            Descent::Enter &&
        directoryListable(textLength(path))) {
      PredictedDirectory child;
      child.index = uint32_t(i);
      child.pattern.assign(path);
      child.pattern += u"\\*";
      children.push_back(std::move(child));
    }
    path[prefixLength] = 0;
  }
  return children;
}
