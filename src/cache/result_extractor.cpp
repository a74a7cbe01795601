// Answering a query from the cache, and composing a directory's path from its ID.
#include "cache/result_extractor.h"

#include <cstdint>
#include <cstring>

#include "base/text_utils.h"
#include "cache/cache_codes.h"
#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/file_checksums.h"
#include "checksums/checksums.h"
#include "checksums/md5.h"
#include "host/cclog.h"
#include "host/fshostoptions.h"
#include "host/fsresults.h"
#include "host/zytm.h"
#include "paths/path_helper.h"
#include "platform/platform.h"
#include "record/text_block.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

namespace {

// The memo of directory names is emptied when it holds more than this many entries.
constexpr size_t PATH_ID_MEMO_LIMIT = 32;

bool filterAccepts(const FsChecksumFilter& filter, const ChecksumRecord& record) {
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

// Puts count units of text before the length units of out (a buffer of units units), as
// prependText does, with the lengths known: false, changing nothing, when the result and two
// more units would not fit.
bool prependKnown(const char16_t* text, size_t count, char16_t* out, size_t* length, size_t units) {
  if (count + *length + 2 > units) return false;
  std::memmove(out + count, out, (*length + 1) * sizeof(char16_t));
  std::memcpy(out, text, count * sizeof(char16_t));
  *length += count;
  return true;
}

}  // namespace

void ResultExtractor::clearPathIdMemo() {
  for (auto& entry : pathIdMemo_) zytm_free(entry.second.first);
  pathIdMemo_.clear();
}

bool ResultExtractor::findPathById(uint32_t id, char16_t* out, size_t units) {
  FS_RecordSet* directoriesSet = files_.directoriesSet();
  if (!out || units == 0) return false;
  out[0] = 0;
  size_t length = 0;  // units composed in out so far
  for (bool first = true;; first = false) {
    if (pathIdMemo_.size() > PATH_ID_MEMO_LIMIT) clearPathIdMemo();
    auto memo = pathIdMemo_.find(id);
    if (memo == pathIdMemo_.end()) {
      if (!search_.selectById(directoriesSet, id)) return false;
      const char16_t* name = cell(directoriesSet, DIR_PATHNAME)->getText();
      char16_t copy[FS_MAX_PATH];
      if (!textCopyN(copy, FS_MAX_PATH, name ? name : u"")) return false;
      char16_t* kept = duplicateText(copy);
      if (!kept) return false;
      memo = pathIdMemo_
                 .emplace(id, std::make_pair(kept, uint32_t(cell(directoriesSet, DIR_PARENTID)->getInt32())))
                 .first;
    }
    const char16_t* name = memo->second.first;
    uint32_t parentId = memo->second.second;
    size_t nameLength = textLength(name);
    if (!first && (nameLength == 0 || name[nameLength - 1] != u'\\')) {
      if (!prependKnown(u"\\", 1, out, &length, units)) return false;
    }
    if (!prependKnown(name, nameLength, out, &length, units)) return false;
    if (parentId == 0) return out[0] != 0;
    // A chain that comes back to an ID it passed through is damaged, not a deeper path.
    if (parentId == id) return false;
    id = parentId;
  }
}

bool ResultExtractor::checksumFilterAccepts(const char16_t* directory) {
  FS_RecordSet* filesSet = files_.filesSet();
  ChecksumRecord record;
  record.types = CHECKSUM_CRC32 | CHECKSUM_Q32 | CHECKSUM_MD5;
  if (!checksumsWanted_) {
    int32_t rc = checksumListedFile(directory, cell(filesSet, FILE_FILENAME)->getText(), record);
    // A file that cannot be read at all has no checksums to be listed by: it is not reported.
    if (rc != CHECKSUMS_OK && rc != CHECKSUMS_READ_ERROR) return false;
  } else {
    record.crc32 = uint32_t(cell(filesSet, FILE_CRC32)->getInt32());
    record.q32 = uint32_t(cell(filesSet, FILE_Q32)->getInt32());
    md5FromWideText(cell(filesSet, FILE_MD5)->getText(), record.md5);
  }
  return filterAccepts(*checksumFilter_, record);
}

int32_t ResultExtractor::extractResults(FsResultsBase* results, const char16_t* criteria,
                                        const PathList& includes, const PathList& excludes,
                                        bool caseSensitive, uint32_t timeoutMs) {
  static const char* const FN = "extractResults";
  FS_RecordSet* filesSet = files_.filesSet();
  if (includes.empty()) {
    log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s - no included paths specified!", log_.name, FN);
    return CACHE_SUCCESS;
  }
  CriteriaEvaluator evaluator(criteria ? criteria : u"");
  filesSet->setCriteria(&evaluator, caseSensitive);
  // A budget past the signed range would read as already spent: it is taken as the longest one,
  // as the build takes it.
  uint32_t budget = timeoutMs > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : timeoutMs;
  uint32_t start = currentPlatform().tickCount();
  bool found = filesSet->moveFirst();
  if (!found) return filesSet->readFailed() ? CACHE_INVALID : CACHE_SUCCESS;

  bool filterInForce = checksumFilter_ && checksumFilter_->active != 0;
  char16_t composed[FS_MAX_PATH];
  char16_t directory[FS_MAX_PATH + 1];
  uint32_t lastPathId = 0;
  bool include = false;
  int32_t result = CACHE_SUCCESS;
  while (found) {
    if (int32_t(start + budget - currentPlatform().tickCount()) <= 0) {
      log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s - timed out!", log_.name, FN);
      result = QUERY_TIMEOUT;
      break;
    }
    uint32_t pathId = uint32_t(cell(filesSet, FILE_PATHID)->getInt32());
    if (pathId != lastPathId) {
      include = false;
      log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s bIncludeFile=false", log_.name, FN);
      if (!findPathById(pathId, composed, FS_MAX_PATH)) {
        log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s - findPathById() failed! extract interrupted!",
                              log_.name, FN);
        result = CACHE_INVALID;
        break;
      }
      log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s for path: '%S'", log_.name, FN, composed);
      lastPathId = pathId;
      include = PathHelper::matchPathList(composed, includes, caseSensitive, false) &&
                (excludes.empty() || !PathHelper::matchPathList(composed, excludes, caseSensitive, false));
      if (include) {
        log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s PATH INCLUDED: '%S'", log_.name, FN, composed);
        size_t length = textCopy(directory, composed) ? textLength(directory) : 0;
        if (length == 0 || directory[length - 1] != u'\\') {
          directory[length] = u'\\';
          directory[length + 1] = 0;
        }
      } else {
        log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s PATH NOT included: '%S'", log_.name, FN,
                              composed);
      }
    }
    if (include && (!filterInForce || checksumFilterAccepts(directory))) {
      results->addFile(directory, cell(filesSet, FILE_FILENAME)->getText(),
                       uint64_t(cell(filesSet, FILE_SIZE)->getInt64()),
                       uint32_t(cell(filesSet, FILE_ATTR)->getInt32()), cell(filesSet, FILE_MD5)->getText(),
                       uint32_t(cell(filesSet, FILE_CRC32)->getInt32()),
                       uint32_t(cell(filesSet, FILE_Q32)->getInt32()));
    }
    found = filesSet->moveNext();
  }
  // A walk that stopped at a record it could not read has not seen every file.
  if (result == CACHE_SUCCESS && filesSet->readFailed()) {
    log_.logger->traceMAX(__LINE__, __FILE__, FN, "%s::%s - a record could not be read! extract interrupted!",
                          log_.name, FN);
    result = CACHE_INVALID;
  }
  return result;
}
