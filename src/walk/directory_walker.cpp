// The directory walker shared by the cache build and the direct walk.
#include "walk/directory_walker.h"

#include <string>

#include "base/text_basic.h"
#include "host/cputhreshold.h"
#include "paths/path_helper.h"
#include "platform/stop_request.h"
#include "walk/listing_ahead.h"

namespace {

// Sharing violations: a 2-second pause before each new attempt, at most 31 attempts per call.
constexpr uint32_t SHARING_RETRY_PAUSE_MS = 2000;
constexpr int LISTING_ATTEMPTS = 32;
// Entries of one listing between two looks for a stop request (besides the look at each
// directory), so that a directory of very many files stops soon too.
constexpr uint32_t ENTRIES_PER_STOP_CHECK = 1024;

// Time left of budgetMs started at tick start, in the tick counter's signed 32-bit arithmetic
// (so that the counter's wrap is harmless); not positive once the deadline has passed.
int32_t remainingMs(uint32_t start, int32_t budgetMs) {
  return static_cast<int32_t>(start + static_cast<uint32_t>(budgetMs) - currentPlatform().tickCount());
}

std::unique_ptr<DirectoryLister> makeLister(const WalkRules& rules) {
  if (rules.listingThreads <= 1) return std::unique_ptr<DirectoryLister>(new PlatformLister());
  return std::unique_ptr<DirectoryLister>(new ListingAhead(rules.listingThreads - 1, rules.helperStart));
}

}  // namespace

// The state of one directory's walk.
struct DirectoryWalker::Directory {
  Directory(const ResolvedPath& entry, Directory* parent, uint32_t id, int32_t budgetMs, int32_t depth)
      : entry(entry), parent(parent), id(id), budgetMs(budgetMs), depth(depth) {}

  const ResolvedPath& entry;
  Directory* parent;  // its listing's current entry is this directory's (null for the root)
  uint32_t id;
  int32_t budgetMs;
  int32_t depth;
  char16_t prefix[FS_MAX_PATH] = {};  // the directory with one trailing backslash
  size_t prefixLength = 0;
  char16_t pattern[FS_MAX_PATH] = {};  // the prefix and an asterisk
  FsFindData data;
  std::unique_ptr<DirectoryListing> listing;
  uint32_t listedAt = 0;   // tick of the opening: the subdirectories' budget counts from it
  bool pausedOut = false;  // the budget ran out while a sharing violation was waited out
};

DirectoryWalker::DirectoryWalker(WalkVisitor& visitor, WalkTrace& trace, WalkRules rules, WalkReport* report)
    : visitor_(visitor), trace_(trace), rules_(rules), report_(report), lister_(makeLister(rules)) {}

DirectoryWalker::~DirectoryWalker() = default;

int32_t DirectoryWalker::walk(const ResolvedPath& entry, const DirectoryHandle* root, uint32_t id,
                              const WalkScope& scope, int32_t depth) {
  includes_ = &scope.includes;
  descent_.recursive = entry.path.flag();
  descent_.excludes = &scope.excludes;
  descent_.names = entry.drive.names;
  root_ = root;
  lister_->beginWalk(descent_);
  int32_t result = walkDirectory(entry, nullptr, id, scope.budgetMs, depth);
  lister_->endWalk();
  root_ = nullptr;
  return result;
}

int32_t DirectoryWalker::walkDirectory(const ResolvedPath& entry, Directory* parent, uint32_t id,
                                       int32_t budgetMs, int32_t depth) {
  visitor_.beginDirectory(id);
  int32_t result = FS_WALK_DONE;
  {
    Directory dir(entry, parent, id, budgetMs, depth);
    result = listDirectory(dir);
  }  // the listing is closed before the directory's end is told
  visitor_.endDirectory(id, result);
  return result;
}

int32_t DirectoryWalker::listDirectory(Directory& dir) {
  const ResolvedPath& entry = dir.entry;
  int32_t depth = dir.depth;
  trace_.entered(depth);
  // A stop request of the host ends the walk as the end of its time does.
  if (dir.budgetMs <= 0 || stopRequested()) return FS_WALK_TIMEOUT;
  const char16_t* path = entry.path.text();
  size_t length = textLength(path);
  if (path == nullptr || !directoryListable(length)) {
    trace_.directoryTooLong();
    if (path != nullptr && report_ != nullptr) {
      // The directory's own path leaves no room for its entries: its listing pattern stands
      // for them.
      std::u16string prefix(path);
      if (prefix.empty() || prefix.back() != u'\\') prefix += u'\\';
      report_->noteLongPath(prefix.c_str(), u"*");
    }
    return FS_WALK_DONE;
  }
  textCopy(dir.prefix, path);
  dir.prefixLength = length;
  if (length == 0 || path[length - 1] != u'\\') dir.prefix[dir.prefixLength++] = u'\\';
  dir.prefix[dir.prefixLength] = 0;
  textCopy(dir.pattern, dir.prefix);
  dir.pattern[dir.prefixLength] = u'*';
  dir.pattern[dir.prefixLength + 1] = 0;

  int32_t result = FS_WALK_DONE;
  if (!openListing(dir, &result)) return result;
  trace_.opened(dir.pattern);
  result = walkEntries(dir);
  dir.listing.reset();
  if (!dir.pausedOut) trace_.finished(result, depth);
  return result;
}

bool DirectoryWalker::openListing(Directory& dir, int32_t* result) {
  Platform& platform = currentPlatform();
  uint32_t start = rules_.retrySharingViolations ? platform.tickCount() : 0;
  ListingTarget target;
  target.pattern = dir.pattern;
  target.path = dir.entry.path.text();
  if (dir.parent != nullptr) {
    target.parent = dir.parent->listing.get();
    target.entry = &dir.parent->data;
  } else {
    target.root = root_;
  }
  for (int attempt = 1;;) {
    trace_.opening(dir.pattern, dir.depth);
    FsFindResult found = lister_->first(target, &dir.data, &dir.listing);
    if (rules_.throttle) CpuThreshold::doIteration();
    if (found.status == FsFindStatus::Ok) {
      dir.listedAt = platform.tickCount();
      return true;
    }
    *result = FS_WALK_DONE;
    if (found.status == FsFindStatus::SharingViolation && rules_.retrySharingViolations) {
      ++attempt;
      if (!pauseAfterSharingViolation(ListingCall::First, attempt, dir, start)) {
        *result = FS_WALK_TIMEOUT;
        return false;
      }
      if (attempt < LISTING_ATTEMPTS) continue;
      noteUnlisted(dir);
      return false;
    }
    if (found.status == FsFindStatus::Changed) {
      // Something else stands under the listed name now: what it leads to is not the tree's.
      trace_.changed(dir.pattern);
      noteUnlisted(dir);
      return false;
    }
    trace_.notOpened(found, dir.pattern);
    // An empty listing, a directory that is gone and a root refused as a link hide nothing; any
    // other failure does.
    if (found.status == FsFindStatus::Other || found.status == FsFindStatus::SharingViolation)
      noteUnlisted(dir);
    return false;
  }
}

bool DirectoryWalker::nextEntry(Directory& dir, int32_t* result) {
  for (int attempt = 1;;) {
    FsFindResult next = dir.listing->next(&dir.data);
    if (next.status == FsFindStatus::Ok) return true;
    if (next.status == FsFindStatus::NoMoreFiles) return false;
    if (next.status == FsFindStatus::SharingViolation && rules_.retrySharingViolations) {
      ++attempt;
      if (!pauseAfterSharingViolation(ListingCall::Next, attempt, dir, dir.listedAt)) {
        dir.pausedOut = true;
        *result = FS_WALK_TIMEOUT;
        return false;
      }
      if (attempt < LISTING_ATTEMPTS) continue;
      noteUnlisted(dir);
      return false;
    }
    trace_.broken(next, dir.pattern);
    // The directory keeps the entries read so far and the walk goes on with its siblings; a
    // directory removed meanwhile has nothing more to hide.
    if (next.status != FsFindStatus::NotFound) noteUnlisted(dir);
    return false;
  }
}

bool DirectoryWalker::pauseAfterSharingViolation(ListingCall call, int attempt, const Directory& dir,
                                                 uint32_t start) {
  trace_.sharingViolation(call, attempt, dir.pattern);
  currentPlatform().sleepMs(SHARING_RETRY_PAUSE_MS);
  if (remainingMs(start, dir.budgetMs) > 0) return true;
  trace_.timedOut(call);
  return false;
}

int32_t DirectoryWalker::walkEntries(Directory& dir) {
  const char16_t* path = dir.entry.path.text();
  const PathList& excludes = *descent_.excludes;
  NameRule names = descent_.names;
  bool included = includes_->empty() || PathHelper::matchPathList(path, *includes_, names, false);
  bool excluded = !excludes.empty() && PathHelper::matchPathList(path, excludes, names, false);
  int32_t result = FS_WALK_DONE;
  uint32_t entries = 0;
  for (bool more = true; more; more = nextEntry(dir, &result)) {
    if (++entries % ENTRIES_PER_STOP_CHECK == 0 && stopRequested()) return FS_WALK_TIMEOUT;
    if (dir.data.attributes & FS_ATTR_DIRECTORY) {
      result = walkSubdirectory(dir);
    } else if (included && !excluded) {
      visitor_.file(dir.prefix, dir.data, dir.id, dir.listing->directory());
    }
    if (result != FS_WALK_DONE) break;
  }
  return result;
}

int32_t DirectoryWalker::walkSubdirectory(Directory& dir) {
  const FsFindData& data = dir.data;
  int32_t result = FS_WALK_DONE;
  switch (judgeSubdirectory(descent_, dir.prefix, dir.prefixLength, data.name, data.attributes)) {
    case Descent::Skip:
      return FS_WALK_DONE;
    case Descent::TooLong:
      trace_.entryTooLong();
      if (report_ != nullptr) report_->noteLongPath(dir.prefix, data.name);
      return FS_WALK_DONE;
    case Descent::Excluded:
      trace_.excluded(dir.prefix);
      break;
    case Descent::Enter: {
      uint32_t child = visitor_.subdirectory(dir.prefix, data, dir.id);
      ResolvedPath entry(PathItem(dir.prefix, dir.entry.path.flag()), dir.entry.drive);
      result = walkDirectory(entry, &dir, child, remainingMs(dir.listedAt, dir.budgetMs),
                             dir.depth > 0 ? dir.depth - 1 : 0);
      break;
    }
  }
  dir.prefix[dir.prefixLength] = 0;
  return result;
}

void DirectoryWalker::noteUnlisted(const Directory& dir) {
  if (report_ != nullptr) report_->noteUnlisted(dir.entry.path.text());
}
