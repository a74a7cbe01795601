// Where the directory walker gets a directory's entries. PlatformLister asks the platform seam
// on the calling thread, one call per entry; ListingAhead (walk/listing_ahead.h) reads the
// directories the walk will enter next on helper threads and hands their entries over in the
// same order. DirectoryWalker makes its lister itself, so that the walker's callers do not change.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "walk/descent_rules.h"

// One open listing: its entries after the first, then how the listing ended. Destroying it
// closes the listing.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;
  // As Platform::findNext: the next entry, NoMoreFiles at the end, or the failure. After a
  // sharing violation the call may be repeated to try again.
  virtual FsFindResult next(FsFindData* data) = 0;
};

class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  // Around each walk of a root: the walk enters the subdirectories that rules let it (a lister
  // that reads ahead predicts them with the same rules).
  virtual void beginWalk(const DescentRules& rules) {}
  virtual void endWalk() {}
  // As Platform::findFirst: on Ok, data holds the first entry of pattern and *listing the open
  // listing; otherwise nothing is open.
  virtual FsFindResult first(const char16_t* pattern, FsFindData* data,
                             std::unique_ptr<DirectoryListing>* listing) = 0;
};

// Lists on the calling thread through the current platform.
class PlatformLister final : public DirectoryLister {
 public:
  FsFindResult first(const char16_t* pattern, FsFindData* data,
                     std::unique_ptr<DirectoryListing>* listing) override;
};
