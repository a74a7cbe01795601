// A directory lister that reads ahead: helper threads list the directories the walk will enter
// next while the walk's own thread does the work of the entries it has.
//
// The walk enters directories depth first in listing order, so each directory has a place in
// that order: the indices, in their parents' listings, of the entries on its path from the
// root. When a listing is complete its subdirectories that the walk will enter (the same
// DescentRules the walker follows) are queued under their places, each with its parent's open
// directory, by which a helper opens it as the walk would (relative to the parent, as listed);
// helpers take the earliest place first. A directory the walk asks for is taken from what was read ahead,
// waited for when a helper is reading it, or read on the walk's thread when no helper has begun it; what lies
// before the walk's place is dropped. The walk thus sees, call for call, the listings of a walk without
// reading ahead; only the time of each platform call differs.
//
// Memory stays bounded: at most WINDOW listings are read and not yet taken, each of at most
// MAX_ENTRIES entries (a larger directory is read on from the platform as the walk goes on).
// When the walk's thread is paused (the CPU throttle), the helpers stop as soon as the window
// is full. Helpers start at beginWalk and are joined at endWalk; none runs between walks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/thread_pool.h"
#include "walk/directory_lister.h"
#include "walk/fetched_listing.h"

class ListingAhead final : public DirectoryLister {
 public:
  static constexpr size_t WINDOW = 64;
  static constexpr size_t MAX_ENTRIES = 2048;
  // Room in a full window (listings) at which the helpers it held back are woken.
  static constexpr size_t WAKE_ROOM = 8;

  // helpers threads during each walk; each first runs helperStart (when given).
  ListingAhead(unsigned helpers, std::function<void()> helperStart);
  ~ListingAhead() override;

  void beginWalk(const DescentRules& rules) override;
  void endWalk() override;
  FsFindResult first(const ListingTarget& target, FsFindData* data,
                     std::unique_ptr<DirectoryListing>* listing) override;

 private:
  class Replay;
  using Place = std::vector<uint32_t>;
  enum class State { Queued, Reading, Read };
  struct Ahead {
    std::u16string pattern;
    DirectoryHandle parent;  // the open directory it is opened relative to, as name and id
    std::u16string name;
    FsFileId id;
    State state = State::Queued;
    uint64_t serial = 0;  // tells a helper whether the entry it reads is still wanted
    bool childrenQueued = false;
    std::unique_ptr<FetchedListing> listing;
  };

  void help();
  bool takeAhead(const std::u16string& pattern, Place* place, std::unique_ptr<FetchedListing>* listing,
                 bool* childrenQueued);
  Place placeOfUnknown() const;
  size_t dropBefore(const Place& place);  // answers how many read listings it dropped
  void queueChildren(const Place& place, const std::u16string& pattern, const FetchedListing& listing);
  void queueChildrenLocked(const Place& place, const DirectoryHandle& parent,
                           const std::vector<PredictedDirectory>& children);
  void wakeHelpers(size_t queued);
  void closed(Replay* replay);

  unsigned helpers_;
  std::function<void()> helperStart_;
  Platform* platform_ = nullptr;
  DescentRules rules_;
  std::unique_ptr<ThreadPool> pool_;

  std::mutex mutex_;
  std::condition_variable work_;  // a directory was queued, a read one was taken, or the walk ends
  std::condition_variable read_;  // a helper finished a listing
  std::map<Place, Ahead> ahead_;
  std::map<std::u16string, Place> places_;
  std::set<Place> queued_;
  size_t reading_ = 0;        // listings being read or read and not yet taken
  unsigned walkWaiting_ = 0;  // the walk waits for a listing a helper reads
  uint64_t serial_ = 0;
  bool stopping_ = false;

  std::vector<Replay*> open_;  // the walk's open listings, innermost last (walk thread only)
};
