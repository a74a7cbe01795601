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

#include "cache/cache_row.h"
#include "cache/file_checksums.h"
#include "cache/fs_cache.h"
#include "checksums/checksums.h"
#include "walk/fs_build.h"
#include "walk/mode_word.h"
#include "walk/scanned_dirs_log.h"
#include "paths/path_helper.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "base/text_utils.h"
#include "host/cclog.h"
#include "host/cputhreshold.h"
#include "platform/platform.h"

namespace {

// Sharing violations: a 2-second pause before each new attempt, at most 31 attempts per call.
constexpr uint32_t kSharingRetryPauseMs = 2000;
constexpr int kListingAttempts = 32;

// True once the deadline start + budget has passed, in signed 32-bit tick arithmetic (so that
// the tick counter's wrap is harmless).
bool deadlinePassed(uint32_t start, int32_t budgetMs) {
  return int32_t(start + uint32_t(budgetMs) - currentPlatform().tickCount()) <= 0;
}

uint32_t nowSeconds() {
  return uint32_t(currentPlatform().calendarSeconds());
}

bool isDotName(const char16_t* name) {
  return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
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
  int32_t result = scan(query, entry, directoriesSet, directoriesIndex, filesSet, rootId, includes, excludes,
                        caseSensitive, budget, traceDepth);
  CpuThreshold::doIteration();
  // The walk went on past every directory it could not list; the tree it wrote lacks their
  // entries, which the driver is told by the code of a failed listing.
  if (result == 0 && buildReport_.unlistedDirectories > 0) result = 1;
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, result);
  return result;
}

void FS_CacheBase::noteUnlistablePattern(const char16_t* path) {
  std::u16string prefix(path != nullptr ? path : u"");
  if (prefix.empty() || prefix.back() != u'\\') prefix += u'\\';
  buildReport_.noteLongPath(prefix.c_str(), u"*");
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

int32_t FS_CacheBase::scan(FsQueryBase* query, const ResolvedPath& entry, FS_RecordSet* directoriesSet,
                           uint32_t& directoriesIndex, FS_RecordSet* filesSet, uint32_t parentId,
                           const PathList& includes, const PathList& excludes, bool caseSensitive,
                           int32_t budgetMs, int32_t traceDepth) {
  static const char* const kFn = "scan";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - scan - ENTRY [deep %d]", name_, kFn, traceDepth);
  if (budgetMs <= 0) return 2;
  const char16_t* path = entry.path.text();
  size_t pathLength = textLength(path);
  if (pathLength + 2 >= FS_MAX_PATH) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - path too long", name_, kFn);
    noteUnlistablePattern(path);
    return 0;
  }
  char16_t prefix[FS_MAX_PATH];
  char16_t pattern[FS_MAX_PATH];
  textCopy(prefix, path);
  size_t prefixLength = pathLength;
  if (prefixLength == 0 || prefix[prefixLength - 1] != u'\\') prefix[prefixLength++] = u'\\';
  prefix[prefixLength] = 0;
  textCopy(pattern, prefix);
  pattern[prefixLength] = u'*';
  pattern[prefixLength + 1] = 0;

  Platform& platform = currentPlatform();
  uint32_t t0 = platform.tickCount();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  for (int attempt = 1;;) {
    if (traceDepth > 0) {
      logScannedDir(scannedDirsLog_, pattern);
      logger_->traceMID(__LINE__, __FILE__, kFn, "%s::%s - scanning %S dir", name_, kFn, pattern);
    } else {
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - scanning %S dir", name_, kFn, pattern);
    }
    FsFindResult found = platform.findFirst(pattern, &data, &handle);
    CpuThreshold::doIteration();
    if (found.status == FsFindStatus::Ok) break;
    if (found.status != FsFindStatus::SharingViolation) {
      uint32_t code = found.status == FsFindStatus::NoMoreFiles ? 2 : found.code;
      logger_->traceMAX(__LINE__, __FILE__, kFn,
                        "%s::%s - (FindFirstFile) invalid file handle. Error %u opening '%S' path", name_,
                        kFn, code, pattern);
      // An empty listing and a directory that is gone hide nothing; any other failure does.
      if (found.status == FsFindStatus::Other) buildReport_.noteUnlisted(path);
      return 0;
    }
    ++attempt;
    logger_->traceMAX(__LINE__, __FILE__, kFn,
                      "%s::%s - (FindFirstFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...",
                      name_, kFn, attempt, pattern);
    platform.sleepMs(kSharingRetryPauseMs);
    if (deadlinePassed(t0, budgetMs)) {
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - (FindFirstFile) scan timed out!", name_, kFn);
      return 2;
    }
    if (attempt >= kListingAttempts) {
      buildReport_.noteUnlisted(path);
      return 0;
    }
  }

  uint32_t t1 = platform.tickCount();
  bool included = includes.empty() || PathHelper::matchPathList(path, includes, caseSensitive, false);
  bool excluded = !excludes.empty() && PathHelper::matchPathList(path, excludes, caseSensitive, false);
  bool storeFiles = included && !excluded;
  int32_t result = 0;
  for (bool more = true; more;) {
    if (data.attributes & FS_ATTR_DIRECTORY) {
      size_t nameLength = textLength(data.name);
      if (isDotName(data.name) || (data.attributes & FS_ATTR_REPARSE_POINT) || !entry.path.flag()) {
        // not entered
      } else if (prefixLength + nameLength >= FS_MAX_PATH) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - path too long!", name_, kFn);
        buildReport_.noteLongPath(prefix, data.name);
        result = 0;
      } else {
        textCopy(prefix + prefixLength, data.name);
        if (!excludes.empty() && PathHelper::matchPathList(prefix, excludes, caseSensitive, true)) {
          logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - path '%S' excluded!", name_, kFn, prefix);
        } else {
          ++directoriesScanned_;
          ++directoriesIndex;
          uint32_t childId = directoriesIndex;
          insertDirectoryRow(directoriesSet, childId, data.name, data.shortName, parentId, nowSeconds());
          ResolvedPath child(PathItem(prefix, entry.path.flag()), entry.drive);
          int32_t remaining = int32_t(t1 + uint32_t(budgetMs) - platform.tickCount());
          result = scan(query, child, directoriesSet, directoriesIndex, filesSet, childId, includes, excludes,
                        caseSensitive, remaining, traceDepth > 0 ? traceDepth - 1 : 0);
        }
        prefix[prefixLength] = 0;
      }
    } else if (storeFiles) {
      ++filesScanned_;
      if (filesScanned_ % CpuThreshold::CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR == 0)
        CpuThreshold::doIteration();
      if (acceptFile(query, data.name)) storeFile(query, filesSet, prefix, data, parentId);
    }
    if (result != 0) break;

    for (int attempt = 1;;) {
      FsFindResult next = platform.findNext(handle, &data);
      if (next.status == FsFindStatus::Ok) break;
      if (next.status == FsFindStatus::NoMoreFiles) {
        more = false;
        break;
      }
      if (next.status == FsFindStatus::SharingViolation) {
        ++attempt;
        logger_->traceMAX(
            __LINE__, __FILE__, kFn,
            "%s::%s - (FindNextFile) get ERROR_SHARING_VIOLATION: %d attempt on '%S'. sleeping...", name_,
            kFn, attempt, pattern);
        platform.sleepMs(kSharingRetryPauseMs);
        if (deadlinePassed(t1, budgetMs)) {
          logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - (FindNextFile) scan timed out!", name_, kFn);
          platform.findClose(handle);
          return 2;
        }
        if (attempt < kListingAttempts) continue;
        buildReport_.noteUnlisted(path);
        more = false;
        break;
      }
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - (FindNextFile) error %u opening '%S' path", name_,
                        kFn, next.code, pattern);
      // The directory keeps the entries read so far and the walk goes on with its siblings;
      // a directory removed meanwhile has nothing more to hide.
      if (next.status == FsFindStatus::Other) buildReport_.noteUnlisted(path);
      more = false;
      break;
    }
  }
  platform.findClose(handle);
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - scan - EXIT. [retValue is %d] [deep %d]", name_, kFn,
                    result, traceDepth);
  return result;
}
