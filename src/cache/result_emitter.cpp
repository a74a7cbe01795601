// Handing selected files rows to the host, one directory decision per run of rows.
#include "cache/result_emitter.h"

#include <cstring>

#include "base/text_utils.h"
#include "cache/cache_codes.h"
#include "cache/directory_paths.h"
#include "checksums/checksums.h"
#include "checksums/md5.h"
#include "host/abi/checksum_filter.h"
#include "host/abi/fsresults_calls.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "paths/path_helper.h"
#include "platform/platform.h"

namespace {

const char* const FN = "extractResults";

// A record passes when one of its checksums, of whichever kind, is found in the filter's list of
// that kind; the kinds need not agree. A kind whose bit is missing from types is passed over, so
// its unset value cannot match by chance.
bool listedBy(const FsChecksumFilter& filter, const ChecksumRecord& record) {
  if (record.types == 0) return false;
  if (record.types & CHECKSUM_CRC32) {
    for (uint32_t value : filter.crc32Values) {
      if (value == record.crc32) return true;
    }
  }
  if (record.types & CHECKSUM_Q32) {
    for (uint32_t value : filter.q32Values) {
      if (value == record.q32) return true;
    }
  }
  if (record.types & CHECKSUM_MD5) {
    for (const FsMd5Digest& digest : filter.md5Digests) {
      if (std::memcmp(digest.bytes, record.md5, 16) == 0) return true;
    }
  }
  return false;
}

}  // namespace

// An inactive filter is stored as null, so offer only has to test the pointer.
ResultEmitter::ResultEmitter(const CacheLog& log, DirectoryPaths& paths, FsResultsBase* results,
                             const WalkScope& scope, const FsChecksumFilter* filter, bool checksumsKept)
    : log_(log),
      paths_(paths),
      results_(results),
      scope_(scope),
      filter_(filter && filter->active != 0 ? filter : nullptr),
      checksumsKept_(checksumsKept),
      start_(currentPlatform().tickCount()),
      // A budget that is not positive is spent before the first row.
      budget_(scope.budgetMs > 0 ? uint32_t(scope.budgetMs) : 0) {
  composed_[0] = 0;
  directory_[0] = 0;
}

int32_t ResultEmitter::decide(uint32_t pathId, bool* included) {
  if (pathId == lastPathId_) {
    *included = included_;
    return CACHE_SUCCESS;
  }
  CcLogWrapper* logger = log_.logger;
  included_ = false;
  *included = false;
  FS_TRACE(logger, MAX, FN, "%s::%s bIncludeFile=false", log_.name, FN);
  if (!paths_.findPathById(pathId, composed_, FS_MAX_PATH)) {
    FS_TRACE(logger, MAX, FN, FS_MSG_PATH_BY_ID_FAILED, log_.name, FN);
    return CACHE_INVALID;
  }
  FS_TRACE(logger, MAX, FN, "%s::%s for path: '%S'", log_.name, FN, composed_);
  // Set only once the path is composed, so that an id that failed is not taken for decided when it
  // comes again.
  lastPathId_ = pathId;
  included_ = matches(composed_);
  // The open handle belongs to the directory decided before. The new one is opened only when the
  // checksum filter first needs a file of it.
  filterDirectory_.reset();
  filterDirectoryTried_ = false;
  if (included_) {
    FS_TRACE(logger, MAX, FN, "%s::%s PATH INCLUDED: '%S'", log_.name, FN, composed_);
    size_t length = textCopy(directory_, composed_) ? textLength(directory_) : 0;
    if (length == 0 || directory_[length - 1] != u'\\') {
      directory_[length] = u'\\';
      directory_[length + 1] = 0;
    }
  } else {
    FS_TRACE(logger, MAX, FN, "%s::%s PATH NOT included: '%S'", log_.name, FN, composed_);
  }
  *included = included_;
  return CACHE_SUCCESS;
}

// An exclude wins over an include, and an empty exclude list rules nothing out. Names are compared
// by the rule of the path's own drive.
bool ResultEmitter::matches(const char16_t* path) const {
  NameRule names = scope_.names.of(path);
  const PathList& excludes = scope_.excludes;
  return PathHelper::matchPathList(path, scope_.includes, names, false) &&
         (excludes.empty() || !PathHelper::matchPathList(path, excludes, names, false));
}

// The path goes into a local buffer because composed_ must keep naming the directory decided last,
// which filterAccepts opens.
int32_t ResultEmitter::judge(uint32_t pathId, bool* included) {
  char16_t path[FS_MAX_PATH];
  *included = false;
  if (!paths_.findPathById(pathId, path, FS_MAX_PATH)) return CACHE_INVALID;
  *included = matches(path);
  return CACHE_SUCCESS;
}

// Relies on decide having just run for the row's directory, since composed_ names the directory to
// open.
bool ResultEmitter::filterAccepts(const FileRow& row) {
  ChecksumRecord record;
  record.types = CHECKSUM_CRC32 | CHECKSUM_Q32 | CHECKSUM_MD5;
  if (!checksumsKept_) {
    // The directory is opened once for its files, as a walk opens its root (no link at its last
    // component), and each file relative to it as a regular file (by its wide name, no link
    // followed, no wait, no device opened).
    if (!filterDirectoryTried_) {
      // Set before the attempt, so a directory that cannot be opened is tried once and its
      // remaining files are refused without another try.
      filterDirectoryTried_ = true;
      Platform& platform = currentPlatform();
      FsDirectory* opened = nullptr;
      if (platform.openRootDirectory(composed_, &opened).status == FsFindStatus::Ok)
        filterDirectory_ = shareDirectory(platform, opened);
    }
    // A file that cannot be read to its end has no checksums to be listed by: it is not reported.
    if (!filterDirectory_ ||
        computeChecksums(record, filterDirectory_.get(), row.name, FsFileId()) != CHECKSUMS_OK)
      return false;
  } else {
    record.crc32 = row.crc32;
    record.q32 = row.q32;
    md5FromWideText(row.md5, record.md5);
  }
  return listedBy(*filter_, record);
}

int32_t ResultEmitter::offer(const FileRow& row) {
  // The signed difference stays right when the tick counter wraps: start 0xFFFFFF00 plus budget
  // 1000 gives 744, and at tick 232 there are 512 left. A budget of 0 leaves nothing at the first
  // row.
  if (int32_t(start_ + budget_ - currentPlatform().tickCount()) <= 0) {
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - timed out!", log_.name, FN);
    return QUERY_TIMEOUT;
  }
  bool included = false;
  int32_t decided = decide(row.pathId, &included);
  if (decided != CACHE_SUCCESS) return decided;
  // A row left out is still a success, so the walk goes on. The filter comes last because it may
  // have to read the whole file.
  if (!included || (filter_ && !filterAccepts(row))) return CACHE_SUCCESS;
  resultsAddFile(results_, directory_, row.name, row.size, row.attr, row.md5, row.crc32, row.q32);
  return CACHE_SUCCESS;
}
