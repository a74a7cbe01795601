// Where the directory walker gets a directory's entries. PlatformLister opens and lists through
// the platform seam on the calling thread, one call per entry; ListingAhead
// (walk/listing_ahead.h) reads the directories the walk will enter next on helper threads and
// hands their entries over in the same order. DirectoryWalker makes its lister itself, so that the
// walker's callers do not change.
//
// Every directory below a walk's root is opened relative to its parent's open directory, as the
// parent's listing described it (platform.h: openChildDirectory), never by its path: what the
// walk lists is what it listed above, wherever the names lead meanwhile.
#pragma once

#include <memory>

#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/descent_rules.h"

// One open listing: its entries after the first, then how the listing ended. Destroying it
// closes the listing (and the directory, unless something else holds it).
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;
  // As Platform::findNext: the next entry, NoMoreFiles at the end, or the failure. After a
  // sharing violation the call may be repeated to try again.
  virtual FsFindResult next(FsFindData* data) = 0;
  // The directory being listed: its subdirectories and files are opened relative to it.
  virtual const DirectoryHandle& directory() const = 0;
};

// The directory a lister is asked to open and list.
struct ListingTarget {
  const char16_t* pattern = nullptr;  // its path, a backslash and "*": how the walk names it
  const char16_t* path = nullptr;     // its path (without the trailing backslash)
  // How it is opened: a root held open already (root), a subdirectory of an open listing
  // (parent, with its entry there), or, when neither is given, a root opened from path
  // (Platform::openRootDirectory).
  const DirectoryHandle* root = nullptr;
  DirectoryListing* parent = nullptr;
  const FsFindData* entry = nullptr;
};

class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // Around each walk of a root: the walk enters the subdirectories that rules let it (a lister
  // that reads ahead predicts them with the same rules).
  virtual void beginWalk(const DescentRules& rules) {}
  virtual void endWalk() {}
  // Opens target and starts its listing: on Ok, data holds the first entry and *listing the
  // open listing; otherwise nothing is open and the result says why (as the platform's open or
  // listing said it: Changed for a subdirectory that is not the one listed).
  virtual FsFindResult first(const ListingTarget& target, FsFindData* data,
                             std::unique_ptr<DirectoryListing>* listing) = 0;
};

// Opens target through platform: its directory (held by *directory on Ok), or why it could not.
FsFindResult openTarget(Platform& platform, const ListingTarget& target, DirectoryHandle* directory);

// Lists on the calling thread through the current platform.
class PlatformLister final : public DirectoryLister {
 public:
  FsFindResult first(const ListingTarget& target, FsFindData* data,
                     std::unique_ptr<DirectoryListing>* listing) override;
};
