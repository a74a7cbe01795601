// Building the cache from the file system: the ancestor rows of a root, the recursive scan that
// writes one directories row per directory and one files row per file, the removal of a stale
// tree, and the lookup of a cached directory by its path.
//
// Rows of the directories table: ID (the next directory ID), PATHNAME (the directory's own name;
// a drive root's is the root itself, such as C:\), SHORTPATHNAME (its 8.3 name or empty),
// PARENTID (0 for a root row), CREATIONTIME (seconds since 1970 when written; 0 for ancestor rows
// until their root is scanned). Rows of the files table: FILENAME, SHORTFILENAME, SIZE, ATTR (the
// mode word), PATHID (its directory's ID), MD5 (32 hex digits or "0"), CRC32 and Q32 (or 0).
#include <algorithm>

#include "base/text_utils.h"
#include "cache/cache_row.h"
#include "cache/file_checksums.h"
#include "cache/fs_cache.h"
#include "checksums/checksums.h"
#include "host/cclog.h"
#include "host/cputhreshold.h"
#include "paths/path_helper.h"
#include "platform/platform.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "walk/directory_walker.h"
#include "walk/fs_build.h"
#include "walk/mode_word.h"
#include "walk/scanned_dirs_log.h"

namespace {

uint32_t nowSeconds() {
  return uint32_t(currentPlatform().calendarSeconds());
}

}  // namespace

Field* FS_CacheBase::selectByNumber(FS_RecordSet* set, CriteriaEvaluator* criteria, const char16_t* variable,
                                    const char16_t* column, uint32_t value) {
  Field* field = variables_->findField(variable);
  field->setInt32(int32_t(value));
  indexKey_.reset();
  indexKey_.setNumber(int64_t(value));
  indexKey_.setName(column);
  criteria->setIndexKey(indexKey_);
  set->setCriteria(criteria, true);
  return field;
}

bool FS_CacheBase::selectById(FS_RecordSet* set, uint32_t id) {
  selectByNumber(set, byId_.get(), u"id", u"ID", id);
  bool found = set->moveFirst();
  if (!found) noteRead(set);
  return found;
}

void FS_CacheBase::noteRead(const FS_RecordSet* set) {
  if (set->readFailed()) tableDamaged_ = true;
}

bool FS_CacheBase::insertDirectoryRow(FS_RecordSet* set, uint32_t id, const char16_t* name,
                                      const char16_t* shortName, uint32_t parentId, uint32_t creationTime) {
  cell(set, DIR_ID)->setInt32(int32_t(id));
  cell(set, DIR_PATHNAME)->setText(name);
  cell(set, DIR_SHORTPATHNAME)->setText(shortName);
  cell(set, DIR_PARENTID)->setInt32(int32_t(parentId));
  cell(set, DIR_CREATIONTIME)->setInt32(int32_t(creationTime));
  return noteWrite(set->addNew());
}

int32_t FS_CacheBase::build(FsQueryBase* query, const ResolvedPath& root, FS_RecordSet* directoriesSet,
                            uint32_t& directoriesIndex, FS_RecordSet* filesSet, FS_RecordSet* directoriesSet2,
                            const PathList& includes, const PathList& excludes, bool caseSensitive,
                            uint32_t timeoutMs) {
  static const char* const kFn = "build";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entry.", name_, kFn);
  buildReport_.clear();
  ResolvedPath entry(root);
  int32_t traceDepth = getTraceNestedFolderLimit();

  PathList prefixes, components;
  PathHelper::splitPath(entry.path, prefixes, components);
  size_t missing = prefixes.size();
  uint32_t parentId = 0;
  for (size_t i = 0; i < prefixes.size(); ++i) {
    if (findDirectory(directoriesSet, directoriesSet2, prefixes[i].text(), caseSensitive)) {
      parentId = uint32_t(cell(directoriesSet, DIR_ID)->getInt32());
      missing = i;
      break;
    }
  }
  for (size_t j = missing; j-- > 0;) {
    ++directoriesIndex;
    insertDirectoryRow(directoriesSet, directoriesIndex, components[j].text(), u"", parentId, 0);
    parentId = directoriesIndex;
  }

  const char16_t* rootPath = entry.path.text();
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - scan %S dir", name_, kFn, rootPath);
  if (!rootPath || !findDirectory(directoriesSet, directoriesSet2, rootPath, caseSensitive)) return 0;
  uint32_t rootId = uint32_t(cell(directoriesSet, DIR_ID)->getInt32());
  cell(directoriesSet, DIR_CREATIONTIME)->setInt32(int32_t(nowSeconds()));
  noteWrite(directoriesSet->update());

  if (!excludes.empty() && PathHelper::matchPathList(rootPath, excludes, caseSensitive, entry.path.flag())) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - path '%S' excluded!", name_, kFn, rootPath);
    return 0;
  }
  char16_t check[FS_MAX_PATH];
  if (!textCopyN(check, FS_MAX_PATH, rootPath) || !fs_isValidPath(check)) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - '%S' is a symbolic link or is not a directory!",
                      name_, kFn, rootPath);
    return 0;
  }
  // A budget past the signed range would read as already spent: it is taken as the longest one.
  int32_t budget = timeoutMs > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(timeoutMs);
  int32_t result = scan(query, entry, rootId, includes, excludes, caseSensitive, budget, traceDepth);
  CpuThreshold::doIteration();
  // The walk went on past every directory it could not list; the tree it wrote lacks their
  // entries, which the driver is told by the code of a failed listing.
  if (result == 0 && buildReport_.unlistedDirectories > 0) result = 1;
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, result);
  return result;
}

void FS_CacheBase::storeFile(FsQueryBase* query, FS_RecordSet* filesSet, const char16_t* prefix,
                             const FsFindData& data, uint32_t parentId) {
  cell(filesSet, FILE_FILENAME)->setText(data.name);
  cell(filesSet, FILE_SHORTFILENAME)->setText(data.shortName);
  cell(filesSet, FILE_SIZE)->setInt64(int64_t(data.size));
  cell(filesSet, FILE_ATTR)->setInt32(int32_t(listingModeWord(data.attributes, data.name, data.shortName)));
  cell(filesSet, FILE_PATHID)->setInt32(int32_t(parentId));
  ChecksumRecord record;
  bool computed = false;
  if (checksumsWanted_) {
    record.types = CHECKSUM_CRC32 | CHECKSUM_Q32 | CHECKSUM_MD5;
    // A read that stops early keeps the values of the part that was read; a file that cannot be
    // opened keeps the values of "not computed".
    int32_t rc = checksumListedFile(prefix, data.name, record);
    computed = rc == CHECKSUMS_OK || rc == CHECKSUMS_READ_ERROR;
  }
  if (computed) {
    char16_t text[MD5_TEXT_UNITS];
    md5ToWideText(record.md5, text);
    cell(filesSet, FILE_MD5)->setText(text);
    cell(filesSet, FILE_CRC32)->setInt32(int32_t(record.crc32));
    cell(filesSet, FILE_Q32)->setInt32(int32_t(record.q32));
  } else {
    cell(filesSet, FILE_MD5)->setText(u"0");
    cell(filesSet, FILE_CRC32)->setInt32(0);
    cell(filesSet, FILE_Q32)->setInt32(0);
  }
  noteWrite(filesSet->addNew());
}

// The cache build's walk: a directories row per directory, a files row per file (with its
// checksums when the cache keeps them), under the cache's CPU throttle.
class CacheBuildWalk final : public WalkVisitor, public WalkTrace {
 public:
  CacheBuildWalk(FS_CacheBase& cache, FsQueryBase* query) : cache_(cache), query_(query) {}

  uint32_t subdirectory(const char16_t* path, const FsFindData& data, uint32_t parentId) override {
    ++cache_.directoriesScanned_;
    uint32_t id = ++cache_.directoriesIndex_;
    cache_.insertDirectoryRow(cache_.directoriesSet_, id, data.name, data.shortName, parentId, nowSeconds());
    return id;
  }
  void file(const char16_t* prefix, const FsFindData& data, uint32_t directoryId) override {
    ++cache_.filesScanned_;
    if (cache_.filesScanned_ % CpuThreshold::CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR == 0)
      CpuThreshold::doIteration();
    if (cache_.acceptFile(query_, data.name))
      cache_.storeFile(query_, cache_.filesSet_, prefix, data, directoryId);
  }

  // The messages: traceMAX "%s::%s - ..." with the cache's name and "scan", but for the
  // directories written to the scanned-directories log, which are traceMID.
  void entered(int32_t depth) override { trace("%s::%s - scan - ENTRY [deep %d]", depth); }
  void directoryTooLong() override { trace("%s::%s - path too long"); }
  void opening(const char16_t* pattern, int32_t depth) override {
    if (depth > 0) {
      logScannedDir(cache_.scannedDirsLog_, pattern);
      cache_.logger_->traceMID(__LINE__, __FILE__, kFn, "%s::%s - scanning %S dir", cache_.name_, kFn,
                               pattern);
    } else {
      trace("%s::%s - scanning %S dir", pattern);
    }
  }
  void notOpened(const FsFindResult& result, const char16_t* pattern) override {
    uint32_t code = result.status == FsFindStatus::NoMoreFiles ? 2 : result.code;
    trace("%s::%s - (FindFirstFile) invalid file handle. Error %u opening '%S' path", code, pattern);
  }
  void sharingViolation(ListingCall call, int attempt, const char16_t* pattern) override {
    trace(call == ListingCall::First
              ? "%s::%s - (FindFirstFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping..."
              : "%s::%s - (FindNextFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...",
          attempt, pattern);
  }
  void timedOut(ListingCall call) override {
    trace(call == ListingCall::First ? "%s::%s - (FindFirstFile) scan timed out!"
                                     : "%s::%s - (FindNextFile) scan timed out!");
  }
  void entryTooLong() override { trace("%s::%s - path too long!"); }
  void excluded(const char16_t* path) override { trace("%s::%s - path '%S' excluded!", path); }
  void broken(const FsFindResult& result, const char16_t* pattern) override {
    trace("%s::%s - (FindNextFile) error %u opening '%S' path", result.code, pattern);
  }
  void finished(int32_t result, int32_t depth) override {
    trace("%s::%s - scan - EXIT. [retValue is %d] [deep %d]", result, depth);
  }

 private:
  static constexpr const char* kFn = "scan";
  template <typename... Args>
  void trace(const char* format, Args... args) {
    cache_.logger_->traceMAX(__LINE__, __FILE__, kFn, format, cache_.name_, kFn, args...);
  }

  FS_CacheBase& cache_;
  FsQueryBase* query_;
};

int32_t FS_CacheBase::scan(FsQueryBase* query, const ResolvedPath& entry, uint32_t parentId,
                           const PathList& includes, const PathList& excludes, bool caseSensitive,
                           int32_t budgetMs, int32_t traceDepth) {
  CacheBuildWalk walk(*this, query);
  WalkRules rules;
  rules.retrySharingViolations = true;
  rules.throttle = true;
  DirectoryWalker walker(walk, walk, rules, &buildReport_);
  return walker.walk(entry, parentId, includes, excludes, caseSensitive, budgetMs, traceDepth);
}
