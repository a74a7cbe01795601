// The cache's files: creating and opening the two tables, the counter file that keeps the last
// directory ID, the update marker that tells the next process whether this one stopped while the
// cache was in use, compaction and deletion, and the mutex and folder check that guard them.
#include "cache/cache_files.h"

#include <memory>

#include "base/little_endian.h"
#include "base/text_utils.h"
#include "cache/cache_codes.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "host/failure_messages.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "platform/folder_check.h"
#include "platform/mmfile.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "record/cache_schema.h"
#include "record/text_block.h"
#include "sidefiles/cache_file_names.h"
#include "sidefiles/integrity_record.h"
#include "sidefiles/side_files.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

namespace {

std::string narrowOf(const std::u16string& text) {
  std::string narrow;
  if (currentPlatform().toNarrow(text.c_str(), &narrow)) return narrow;
  for (char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

// Makes a table from the schema columns and its indexes (index name = table name + suffix) in
// *slot; false, with *slot empty, when its files or the table cannot be made.
template <size_t N, size_t M>
bool createCacheTable(CacheTableSlot* slot, const char16_t* tableName, const char16_t* cacheDir,
                      bool compressed, const CacheColumn (&columns)[N], const char16_t* const (&indexed)[M]) {
  slot->files = TableFiles::make(tableName, cacheDir, compressed);
  FieldList schema;
  if (!slot->files || !addCacheColumns(schema, columns) ||
      FS_Table::create(*slot->files, schema, &slot->table) != TableStatus::Ok) {
    slot->table.reset();
    slot->files.reset();
    return false;
  }
  for (const char16_t* column : indexed) {
    std::u16string indexName = std::u16string(tableName) + u"_" + column;
    slot->table->createIndex(indexName.c_str(), column);
  }
  return true;
}

// Opens the existing files of table tableName in cacheDir into *slot; false, with *slot empty,
// when they cannot be (traced as the cache object's openTable).
bool openCacheTable(const CacheLog& log, CacheTableSlot* slot, const char16_t* tableName,
                    const char16_t* cacheDir, bool compressed) {
  static const char* const FN = "openTable";
  FS_TRACE(log.logger, MAX, FN, "%s::%s - entering... [%ls]", log.name, FN, tableName);
  slot->files = TableFiles::make(tableName, cacheDir, compressed);
  bool done = slot->files && FS_Table::open(*slot->files, &slot->table) == TableStatus::Ok;
  if (!done) {
    slot->table.reset();
    slot->files.reset();
  }
  FS_TRACE(log.logger, MAX, FN, "%s::%s - exit. [retValue is %d]", log.name, FN, done ? 1 : 0);
  return done;
}

// True when the tables' schemas are the cache's columns, in order and with their types.
template <size_t N>
bool hasColumns(const FS_Table* table, const CacheColumn (&columns)[N]) {
  const FieldList& fields = table->fields();
  // A table with extra columns is refused like one with too few. The equal count also keeps every
  // fieldAt call below within the list.
  if (fields.count() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    const Field* field = fields.fieldAt(uint32_t(i));
    if (field->type() != columns[i].type || compareText(field->name(), columns[i].name, true) != 0)
      return false;
  }
  return true;
}

}  // namespace

CacheFiles::CacheFiles(const CacheLog& log, CacheSearch& search, CacheFolder folder,
                       const CacheSettings& settings)
    : log_(log),
      search_(search),
      accessMutex_(folder.mutex.release()),
      filesTableName_(folder.filesTableName.release()),
      directoriesTableName_(folder.directoriesTableName.release()),
      cacheDir_(folder.cacheDir.release()),
      mutexName_(folder.mutexName.release()),
      exHashPath_(folder.exHashPath.release()),
      compressed_(settings.compressed),
      cacheChecker_(settings.cacheChecker),
      hashThreads_(settings.threads) {}

// The tables go first, while the names and folder they were made from still exist. Neither the
// counter nor the update marker is touched here: an owner that skips endCacheUpdate leaves the
// marker behind, and with the checker on the next openCache takes the cache for an interrupted
// one.
CacheFiles::~CacheFiles() {
  releaseTables();
  zytm_free(filesTableName_);
  zytm_free(directoriesTableName_);
  delete accessMutex_;
  zytm_free(exHashPath_);
  zytm_free(mutexName_);
  zytm_free(cacheDir_);
}

bool CacheFiles::folderUsable(const char* fn) {
  if (folderTrusted_) return true;
  if (!cacheDir_) return false;
  FsFolderCheck check = currentPlatform().checkPrivateFolder(cacheDir_);
  if (check.problem == FsFolderProblem::None) {
    folderTrusted_ = true;
    return true;
  }
  std::string folder = narrowOf(cacheDir_);
  FS_TRACE(log_.logger, MIN, fn, FS_MSG_CACHE_FOLDER_REFUSED, log_.name, fn, folder.c_str(),
           folderRefusalReason(folder, check.problem, narrowOf(check.where)).c_str());
  return false;
}

int32_t CacheFiles::lock(uint32_t timeoutMs) {
  static const char* const FN = "lock";
  if (!accessMutex_) return CACHE_FAILURE;
  if (!folderUsable(FN)) return CACHE_FAILURE;
  CcLogWrapper* logger = log_.logger;
  const char* name = log_.name;
  FS_TRACE(logger, MAX, FN, "%s::%s - waiting for accessMutex [timeout: %d]...", name, FN, int(timeoutMs));
  int32_t result;
  int32_t wait = accessMutex_->wait(timeoutMs);
  if (wait == SYNC_WAIT_OK) {
    FS_TRACE(logger, MAX, FN, "%s::%s - accessMutex SUCCESS!", name, FN);
    result = CACHE_SUCCESS;
  } else if (wait == SYNC_WAIT_TIMEOUT) {
    FS_TRACE(logger, MAX, FN, "%s::%s - accessMutex TIMED_OUT!", name, FN);
    result = CACHE_LOCK_TIMEOUT;
  } else {
    FS_TRACE(logger, MAX, FN, FS_MSG_ACCESS_MUTEX_FAILED, name, FN);
    result = CACHE_FAILURE;
  }
  FS_TRACE(logger, MAX, FN, "%s::%s - exit. [retValue is %d]", name, FN, result);
  return result;
}

void CacheFiles::unlock() {
  static const char* const FN = "unlock";
  if (!accessMutex_) return;
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - accessMutex RELEASED!", log_.name, FN);
  accessMutex_->release();
}

void CacheFiles::releaseTables() {
  closeTables();
  filesTable_.files.reset();
  directoriesTable_.files.reset();
}

void CacheFiles::closeTables() {
  // Record sets belong to their tables and go with them.
  filesSet_ = directoriesSet_ = directoriesSet2_ = nullptr;
  filesTable_.table.reset();
  directoriesTable_.table.reset();
}

bool CacheFiles::compact() {
  if (insideCacheUpdate()) {
    discardOnClose_ = true;
    return false;
  }
  if (!hasTables()) return false;
  // Compaction rewrites closed tables; an open one (a compact without close) is closed first.
  closeTables();
  // The update marker guards a compaction that writes. Most closes find too few dead records in
  // either table, which the headers alone show: nothing is then written, and no marker is made.
  bool writes = directoriesTable_.files->compactionNeeded(COMPACT_THRESHOLD_PERCENT) ||
                filesTable_.files->compactionNeeded(COMPACT_THRESHOLD_PERCENT);
  if (writes) beginCacheUpdate();
  bool compacted = directoriesTable_.files->compact(COMPACT_THRESHOLD_PERCENT) == 1 &&
                   filesTable_.files->compact(COMPACT_THRESHOLD_PERCENT) == 1;
  if (!compacted) discardOnClose_ = true;
  // The record of the rewritten files is in place before the marker goes.
  sealTables();
  if (writes) endCacheUpdate();
  return compacted;
}

// The marker is set first and goes last: a process stopped on the way leaves a cache the next open
// discards. The integrity record goes before the tables, so that what is left never passes.
bool CacheFiles::removeFiles() {
  if (!hasTables()) return false;
  beginCacheUpdate();
  currentPlatform().removeFile(sideFilePath(INTEGRITY_RECORD_SUFFIX).c_str());
  sealed_ = false;
  bool filesGone = filesTable_.files->deleteFiles() == 1;
  bool directoriesGone = directoriesTable_.files->deleteFiles() == 1;
  deleteSideFiles();
  removeTableEntries();
  // Only the marker's own removal ends the update: a marker that could not be made is not one.
  if (cacheChecker_) currentPlatform().removeFile(sideFilePath(u".cuflag").c_str());
  return filesGone && directoriesGone;
}

uint64_t CacheFiles::tableChanges() const {
  return (filesTable_.files ? filesTable_.files->changeCount() : 0) +
         (directoriesTable_.files ? directoriesTable_.files->changeCount() : 0);
}

bool CacheFiles::sealTables() {
  static const char* const FN = "sealTables";
  if (!hasTables() || (sealed_ && tableChanges() == sealedAt_)) return true;
  std::vector<std::u16string> names = tableFileNames(directoriesTableName_, filesTableName_);
  sealed_ = writeIntegrityRecord(cacheDir_, names, sideFilePath(INTEGRITY_RECORD_SUFFIX), hashThreads_);
  sealedAt_ = tableChanges();
  if (!sealed_)
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - the integrity record could not be written!", log_.name, FN);
  return sealed_;
}

bool CacheFiles::verifyIntegrity(const std::vector<MappedTableFile>& held) {
  static const char* const FN = "openCache";
  std::vector<std::u16string> names = tableFileNames(directoriesTableName_, filesTableName_);
  IntegrityVerdict verdict =
      verifyIntegrityRecord(cacheDir_, names, sideFilePath(INTEGRITY_RECORD_SUFFIX), hashThreads_, held);
  if (verdict == IntegrityVerdict::Whole) return true;
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - %s", log_.name, FN, integrityVerdictText(verdict));
  return false;
}

void CacheFiles::removeTableEntries() {
  Platform& platform = currentPlatform();
  std::u16string folder(cacheDir_ ? cacheDir_ : u"");
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  std::u16string marker = std::u16string(directoriesTableName_) + u".cuflag";
  std::u16string report = std::u16string(directoriesTableName_) + u".report";
  for (const std::u16string& name : cacheFileNames(directoriesTableName_, filesTableName_)) {
    // The marker is the caller's; the fingerprints and reports are rewritten whole when they change.
    if (name == marker || name.compare(0, report.size(), report) == 0 ||
        name.compare(0, 7, u"ex_hash") == 0 || name.compare(0, 7, u"pr_hash") == 0)
      continue;
    std::u16string path = folder + name;
    if (platform.entryExists(path.c_str())) platform.removeFile(path.c_str());
  }
}

std::u16string CacheFiles::sideFilePath(const char16_t* suffix) const {
  std::u16string path(cacheDir_ ? cacheDir_ : u"");
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path += directoriesTableName_ ? directoriesTableName_ : u"";
  path += suffix;
  return path;
}

void CacheFiles::deleteSideFiles() {
  Platform& platform = currentPlatform();
  platform.removeFile(sideFilePath(u".counter").c_str());
  std::u16string report = sideFilePath(u".report");
  for (const std::u16string& path : {report, report + SIDE_FILE_TEMPORARY_SUFFIX})
    platform.removeFile(path.c_str());
  if (!exHashPath_) return;
  std::u16string exHash(exHashPath_);
  for (const std::u16string& path : {exHash, exHash + SIDE_FILE_TEMPORARY_SUFFIX})
    platform.removeFile(path.c_str());
}

void CacheFiles::openRecordSets() {
  filesTable_.table->openRecordSet(&filesSet_);
  directoriesTable_.table->openRecordSet(&directoriesSet_);
  directoriesTable_.table->openRecordSet(&directoriesSet2_);
}

bool CacheFiles::createTables() {
  releaseTables();
  // The marker comes first: until it goes, whatever a process stopped here leaves is discarded.
  beginCacheUpdate();
  sealed_ = false;
  removeTableEntries();
  if (!createFilesTable()) return false;
  if (!createDirectoriesTable()) {
    releaseTables();
    return false;
  }
  discardOnClose_ = false;
  openRecordSets();
  directoriesIndex_ = 0;
  // A counter that cannot be written leaves the cache unusable for the next process.
  if (!writeCounter()) discardOnClose_ = true;
  return true;
}

bool CacheFiles::createFilesTable() {
  static const char* const FN = "createFilesTable";
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - entering...", log_.name, FN);
  bool done = createCacheTable(&filesTable_, filesTableName_, cacheDir_, compressed_, FILE_COLUMNS,
                               FILE_INDEX_COLUMNS);
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - exit. [retValue is %d]", log_.name, FN, done ? 1 : 0);
  return done;
}

bool CacheFiles::createDirectoriesTable() {
  static const char* const FN = "createDirectoriesTable";
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - entering...", log_.name, FN);
  bool done = createCacheTable(&directoriesTable_, directoriesTableName_, cacheDir_, compressed_,
                               DIRECTORY_COLUMNS, DIRECTORY_INDEX_COLUMNS);
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - exit. [retValue is %d]", log_.name, FN, done ? 1 : 0);
  return done;
}

bool CacheFiles::openCache() {
  static const char* const FN = "openCache";
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - entering...", log_.name, FN);
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - cacheInitialized is true", log_.name, FN);
  bool result = false;
  bool corrupt = true;
  uint32_t counter = 0;
  uint32_t previousIndex = directoriesIndex_;
  if (!insideCacheUpdate() && readCounter(&counter) && counter < DIRECTORIES_INDEX_LIMIT) {
    directoriesIndex_ = counter;
    TablesCheck check = openCheckedTables();
    corrupt = check == TablesCheck::Corrupt;
    if (corrupt) directoriesIndex_ = previousIndex;
    if (check == TablesCheck::Opened) {
      // The record speaks for the files the new table objects opened (a compaction that a crash
      // left unfinished, completed by the open, counts as a change).
      sealed_ = true;
      sealedAt_ = 0;
      // Files that open but are not this cache's tables, or a counter behind the IDs the
      // directories table already holds (new IDs would repeat old ones), are a corrupt cache.
      if (!hasColumns(filesTable_.table.get(), FILE_COLUMNS) ||
          !hasColumns(directoriesTable_.table.get(), DIRECTORY_COLUMNS) ||
          search_.selectById(directoriesSet_, directoriesIndex_ + 1)) {
        releaseTables();
        corrupt = true;
      } else {
        beginCacheUpdate();
        discardOnClose_ = false;
        FS_TRACE(log_.logger, MAX, FN, "%s::%s - cache opened!", log_.name, FN);
        result = true;
      }
    }
  }
  if (corrupt) {
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_CACHE_CORRUPTED, log_.name, FN);
    discardOnClose_ = true;
  }
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - exit. %d", log_.name, FN, result ? 1 : 0);
  return result;
}

bool CacheFiles::openTables() {
  static const char* const FN = "openCache";
  releaseTables();
  if (!openCacheTable(log_, &filesTable_, filesTableName_, cacheDir_, compressed_)) {
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_FILES_TABLE_FAILED, log_.name, FN);
    return false;
  }
  if (!openCacheTable(log_, &directoriesTable_, directoriesTableName_, cacheDir_, compressed_)) {
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_DIRECTORIES_TABLE_FAILED, log_.name, FN);
    releaseTables();
    return false;
  }
  FS_TRACE(log_.logger, MAX, FN, "%s::%s() - directoriesIndex = %d", log_.name, FN, int(directoriesIndex_));
  openRecordSets();
  return true;
}

// The tables are opened before their files are checked, so that the check hashes the views the
// tables map (and the query then reads) instead of reading every file once more. A table open is
// itself safe over damaged files (every read is bounded); whatever it opens is closed again when
// the check fails. When the tables do not open, the record read from disk tells, as it did before
// they were opened, whether the cache is corrupt or merely cannot be opened now.
CacheFiles::TablesCheck CacheFiles::openCheckedTables() {
  if (!openTables()) return verifyIntegrity({}) ? TablesCheck::Unopened : TablesCheck::Corrupt;
  std::vector<MappedTableFile> held;
  filesTable_.table->mappedFiles(&held);
  directoriesTable_.table->mappedFiles(&held);
  if (verifyIntegrity(held)) return TablesCheck::Opened;
  releaseTables();
  return TablesCheck::Corrupt;
}

void CacheFiles::beginCacheUpdate() {
  static const char* const FN = "beginCacheUpdate";
  if (!cacheChecker_) return;
  std::u16string path = sideFilePath(u".cuflag");
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - begin cache update: %ls", log_.name, FN, path.c_str());
  std::unique_ptr<AbstractMmFile> marker(createMmFile(path.c_str()));
  if (marker && marker->create()) {
    marker->close();
    return;
  }
  // Whatever stands in the marker's place (a link, a FIFO, another user's file) is removed as an
  // entry, never followed, and the marker made afresh.
  if (!currentPlatform().entryExists(path.c_str()) || currentPlatform().removeFile(path.c_str()) != 0) return;
  marker.reset(createMmFile(path.c_str()));
  if (marker && marker->create()) marker->close();
}

void CacheFiles::endCacheUpdate() {
  static const char* const FN = "endCacheUpdate";
  if (!cacheChecker_) return;
  std::u16string path = sideFilePath(u".cuflag");
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - end cache update: %ls", log_.name, FN, path.c_str());
  currentPlatform().removeFile(path.c_str());
}

bool CacheFiles::insideCacheUpdate() {
  static const char* const FN = "insideCacheUpdate";
  if (!cacheChecker_) {
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - cacheChecker disabled!", log_.name, FN);
    return false;
  }
  // Anything in the marker's place counts, also what cannot be opened (a link, a FIFO): it is not
  // known to be no marker.
  bool inside = currentPlatform().entryExists(sideFilePath(u".cuflag").c_str());
  FS_TRACE(log_.logger, MAX, FN, "%s::%s - inside cache update = %s", log_.name, FN,
           inside ? "true" : "false");
  return inside;
}

bool CacheFiles::writeCounter() {
  std::unique_ptr<AbstractMmFile> file(createMmFile(sideFilePath(u".counter").c_str()));
  if (!file || !file->create()) return false;
  uint8_t bytes[4];
  // An index of 258 (0x102) is stored as the bytes 02 01 00 00, whatever the machine's own byte
  // order.
  storeLE32(bytes, directoriesIndex_);
  bool written = file->write(bytes, 4) == 4;
  // close stands first so that it runs after a short write too; its own failure also makes the
  // counter count as unwritten.
  return file->close() && written;
}

bool CacheFiles::readCounter(uint32_t* value) {
  std::unique_ptr<AbstractMmFile> file(createMmFile(sideFilePath(u".counter").c_str()));
  if (!file || !file->open()) return false;
  uint8_t bytes[4];
  bool read = file->read(bytes, 4) == 4;
  // Closed before the result is judged, so a file shorter than four bytes is not left open. In
  // that case value keeps what the caller put there.
  file->close();
  if (!read) return false;
  *value = loadLE32(bytes);
  return true;
}
