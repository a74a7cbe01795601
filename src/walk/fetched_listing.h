// One directory listing read whole (or up to a bound) before the walk asks for it, and its
// replay: the entries in the order the platform gave them, then the way the listing ended. A
// listing that ended with a failure, or at the bound, keeps its handle open, so that the walk's
// next call reaches the platform exactly as it would have without reading ahead (a retry after
// a sharing violation, or the rest of a very large directory). The directory listed stays open
// with the listing: its subdirectories are opened relative to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/descent_rules.h"
#include "walk/directory_lister.h"

// A listing entry without the fixed-size name buffers of FsFindData: its names are kept in the
// listing's one name buffer, so that reading a listing allocates nothing per entry.
struct FetchedEntry {
  uint32_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
  FsFileId id;
  size_t name = 0;  // offsets into FetchedListing::names
  size_t shortName = 0;
};

struct FetchedListing {
  FsFindResult firstResult;   // how the opening and the first listing call ended; nothing else
                              // is set unless Ok
  DirectoryHandle directory;  // the directory listed, open
  std::vector<FetchedEntry> entries;
  std::u16string names;            // the entries' names and short names, each ending with a null
  FsFindResult endResult;          // how findNext ended (unless bounded)
  bool bounded = false;            // reading stopped at the bound with the listing still open
  FsFindHandle* handle = nullptr;  // open unless the listing ended with NoMoreFiles

  // Whether every entry is known: the directory's subdirectories can be told from it.
  bool complete() const {
    return firstResult.status == FsFindStatus::Ok && !bounded &&
           endResult.status == FsFindStatus::NoMoreFiles;
  }
  const char16_t* nameOf(size_t i) const { return names.data() + entries[i].name; }
  const char16_t* shortNameOf(size_t i) const { return names.data() + entries[i].shortName; }
};

// Opens target through platform (directory_lister.h: openTarget) and reads its listing: at most
// maxEntries entries.
void fetchListing(Platform& platform, const ListingTarget& target, size_t maxEntries, FetchedListing* out);
// The same for the subdirectory name (listed with id) of the open directory parent.
void fetchChildListing(Platform& platform, const DirectoryHandle& parent, const char16_t* name,
                       const FsFileId& id, size_t maxEntries, FetchedListing* out);
// Closes the listing's handle when it is still open.
void closeFetched(Platform& platform, FetchedListing* listing);
// Copies entry i of listing into data, names terminated.
void copyEntry(const FetchedListing& listing, size_t i, FsFindData* data);

// A subdirectory the walk will enter: its index in the parent's listing, its own pattern, and
// its name and id there (by which it is opened).
struct PredictedDirectory {
  uint32_t index = 0;
  std::u16string pattern;
  std::u16string name;
  FsFileId id;
};
// The subdirectories of the complete listing of pattern (a prefix ending with a backslash and
// "*") that a walk under rules enters and lists, in listing order.
std::vector<PredictedDirectory> predictSubdirectories(const DescentRules& rules,
                                                      const std::u16string& pattern,
                                                      const FetchedListing& listing);
