// Reading directories ahead of the walk on helper threads.
#include "walk/listing_ahead.h"

#include <utility>

// The listing handed to the walk: the entries read ahead, then the platform's own listing when
// it is still open.
class ListingAhead::Replay final : public DirectoryListing {
 public:
  Replay(ListingAhead& owner, Place place, std::unique_ptr<FetchedListing> listing)
      : owner_(owner), place_(std::move(place)), listing_(std::move(listing)) {}
  ~Replay() override {
    // Both calls go through owner_, so a listing must be destroyed while its ListingAhead still
    // exists. closed() takes this pointer out of open_, where placeOfUnknown() would otherwise
    // follow it after its end.
    closeFetched(*owner_.platform_, listing_.get());
    owner_.closed(this);
  }

  FsFindResult next(FsFindData* data) override {
    if (position_ < listing_->entries.size()) {
      copyEntry(*listing_, position_++, data);
      ++handedOut_;
      FsFindResult ok;
      ok.status = FsFindStatus::Ok;
      return ok;
    }
    // An unbounded listing was read to its end, so that stored result is handed out once before
    // the platform is asked again. A bounded one goes straight on to findNext().
    if (!endGiven_ && !listing_->bounded) {
      endGiven_ = true;
      return listing_->endResult;
    }
    if (listing_->handle == nullptr) return listing_->endResult;
    FsFindResult result = owner_.platform_->findNext(listing_->handle, data);
    // Only successes count, so lastIndex() stays the index within the whole listing even when
    // entries come directly from the platform.
    if (result.status == FsFindStatus::Ok) ++handedOut_;
    return result;
  }

  const DirectoryHandle& directory() const override { return listing_->directory; }
  const Place& place() const { return place_; }
  // The index of the entry the walk was handed last.
  uint32_t lastIndex() const { return handedOut_ - 1; }

 private:
  ListingAhead& owner_;
  Place place_;
  std::unique_ptr<FetchedListing> listing_;
  size_t position_ = 1;  // the first entry went with the opening
  uint32_t handedOut_ = 1;
  bool endGiven_ = false;
};

ListingAhead::ListingAhead(unsigned helpers, std::function<void()> helperStart)
    : helpers_(helpers), helperStart_(std::move(helperStart)) {}

ListingAhead::~ListingAhead() {
  if (pool_) endWalk();
}

void ListingAhead::beginWalk(const DescentRules& rules) {
  // These members are set before the pool exists because helpers read platform_ and rules_ without
  // taking the mutex.
  platform_ = &currentPlatform();
  rules_ = rules;
  stopping_ = false;
  pool_.reset(new ThreadPool(helpers_, helperStart_));
  // Each task is a help() loop that occupies its worker until endWalk(), hence one task per
  // worker.
  for (unsigned i = 0; i < pool_->workers(); ++i) pool_->submit([this] { help(); });
}

void ListingAhead::endWalk() {
  {
    // Set under the mutex so that a helper between testing its condition and going to sleep cannot
    // miss the notification.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  // The helpers are joined here, so the maps below need no lock. A helper caught in the middle of
  // a read stores its listing before it sees stopping_, and the loop closes it.
  pool_.reset();
  for (auto& entry : ahead_) {
    if (entry.second.listing) closeFetched(*platform_, entry.second.listing.get());
  }
  // Every directory held for the walk is closed with it.
  ahead_.clear();
  places_.clear();
  queued_.clear();
  reading_ = 0;
}

FsFindResult ListingAhead::first(const ListingTarget& target, FsFindData* data,
                                 std::unique_ptr<DirectoryListing>* listing) {
  std::u16string text(target.pattern);
  Place place;
  std::unique_ptr<FetchedListing> fetched;
  bool childrenQueued = false;
  if (!takeAhead(text, &place, &fetched, &childrenQueued)) place = placeOfUnknown();
  size_t freed = fetched ? 1 : 0;
  size_t room = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    freed += dropBefore(place);
    room = reading_ < WINDOW ? WINDOW - reading_ : 0;
  }
  // Each listing taken or dropped frees room in the window for one helper. Helpers held back by
  // a full window are woken once there is room for several listings, not for each: a wake per
  // listing taken cost the walk's thread a system call per directory.
  if (room >= WAKE_ROOM && room - freed < WAKE_ROOM) wakeHelpers(room);
  if (!fetched) {
    fetched.reset(new FetchedListing());
    fetchListing(*platform_, target, MAX_ENTRIES, fetched.get());
  }
  if (fetched->complete() && !childrenQueued) queueChildren(place, text, *fetched);
  FsFindResult result = fetched->firstResult;
  if (result.status != FsFindStatus::Ok) return result;
  copyEntry(*fetched, 0, data);
  Replay* replay = new Replay(*this, std::move(place), std::move(fetched));
  listing->reset(replay);
  open_.push_back(replay);
  return result;
}

bool ListingAhead::takeAhead(const std::u16string& pattern, Place* place,
                             std::unique_ptr<FetchedListing>* listing, bool* childrenQueued) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto known = places_.find(pattern);
  if (known == places_.end()) return false;
  *place = known->second;
  places_.erase(known);
  auto found = ahead_.find(*place);
  if (found == ahead_.end()) return false;
  Ahead& ahead = found->second;
  // Waiting for a queued entry could hang, since with a full window no helper starts it until the
  // walk takes something. It is not yet counted in reading_, so nothing is subtracted.
  if (ahead.state == State::Queued) {
    queued_.erase(*place);
  } else {
    ++walkWaiting_;
    // The wait releases the mutex, but the reference stays valid: inserting into a std::map moves
    // no nodes, and only the walk's thread erases entries during a walk.
    read_.wait(lock, [&ahead] { return ahead.state == State::Read; });
    --walkWaiting_;
    *listing = std::move(ahead.listing);
    *childrenQueued = ahead.childrenQueued;
    --reading_;
  }
  ahead_.erase(found);
  return true;
}

ListingAhead::Place ListingAhead::placeOfUnknown() const {
  if (open_.empty()) return Place();
  // The directory is taken to be the entry last handed out by the innermost open listing. With
  // that listing at {2} and its last index 5, the place is {2, 5}.
  Place place = open_.back()->place();
  place.push_back(open_.back()->lastIndex());
  return place;
}

size_t ListingAhead::dropBefore(const Place& place) {
  size_t freed = 0;
  while (!ahead_.empty() && ahead_.begin()->first < place) {
    auto first = ahead_.begin();
    Ahead& ahead = first->second;
    if (ahead.state == State::Queued) {
      queued_.erase(first->first);
    } else if (ahead.state == State::Read) {
      closeFetched(*platform_, ahead.listing.get());
      ahead.listing->directory.reset();
      --reading_;
      ++freed;
    }  // one being read is counted off by its helper, which finds it gone
    places_.erase(ahead.pattern);
    ahead_.erase(first);
  }
  return freed;
}

void ListingAhead::queueChildren(const Place& place, const std::u16string& pattern,
                                 const FetchedListing& listing) {
  std::vector<PredictedDirectory> children = predictSubdirectories(rules_, pattern, listing);
  if (children.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queueChildrenLocked(place, listing.directory, children);
  }
  wakeHelpers(children.size());
}

void ListingAhead::queueChildrenLocked(const Place& place, const DirectoryHandle& parent,
                                       const std::vector<PredictedDirectory>& children) {
  for (const PredictedDirectory& child : children) {
    if (places_.count(child.pattern) != 0) continue;
    Place childPlace = place;
    childPlace.push_back(child.index);
    Ahead ahead;
    ahead.pattern = child.pattern;
    ahead.parent = parent;
    ahead.name = child.name;
    ahead.id = child.id;
    ahead.serial = ++serial_;
    ahead_.emplace(childPlace, std::move(ahead));
    places_.emplace(child.pattern, childPlace);
    queued_.insert(childPlace);
  }
}

void ListingAhead::help() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || (!queued_.empty() && reading_ < WINDOW); });
    if (stopping_) return;
    Place place = *queued_.begin();
    queued_.erase(queued_.begin());
    Ahead& taken = ahead_.at(place);
    taken.state = State::Reading;
    uint64_t serial = taken.serial;
    std::u16string pattern = taken.pattern;
    std::u16string name = taken.name;
    FsFileId id = taken.id;
    DirectoryHandle parent = std::move(taken.parent);
    ++reading_;
    lock.unlock();

    std::unique_ptr<FetchedListing> listing(new FetchedListing());
    fetchChildListing(*platform_, parent, name.c_str(), id, MAX_ENTRIES, listing.get());
    parent.reset();
    std::vector<PredictedDirectory> children;
    if (listing->complete()) children = predictSubdirectories(rules_, pattern, *listing);

    lock.lock();
    auto found = ahead_.find(place);
    if (found == ahead_.end() || found->second.serial != serial) {
      --reading_;  // dropped while it was read: the walk has gone past it
      closeFetched(*platform_, listing.get());
      continue;
    }
    Ahead& ahead = found->second;
    bool complete = listing->complete();
    ahead.listing = std::move(listing);
    ahead.state = State::Read;
    // Queuing the grandchildren keeps the helpers ahead of the walk; past a bound the walk
    // queues them itself when it takes this listing.
    if (complete && queued_.size() < 8 * WINDOW) {
      queueChildrenLocked(place, ahead.listing->directory, children);
      ahead.childrenQueued = true;
      wakeHelpers(children.size());
    }
    if (walkWaiting_ != 0) read_.notify_all();
  }
}

void ListingAhead::wakeHelpers(size_t queued) {
  // One helper per directory queued, not every helper each time: waking all of them for each
  // directory costs more in switches than the listing itself.
  size_t wake = queued < helpers_ ? queued : helpers_;
  for (size_t i = 0; i < wake; ++i) work_.notify_one();
}

void ListingAhead::closed(Replay* replay) {
  // Searched from the innermost end, where the closing listing normally is. Counting i down to 1
  // keeps the unsigned index from wrapping.
  for (size_t i = open_.size(); i > 0; --i) {
    if (open_[i - 1] == replay) {
      open_.erase(open_.begin() + std::ptrdiff_t(i - 1));
      return;
    }
  }
}
