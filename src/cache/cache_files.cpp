// The cache's files: creating and opening the two tables, the counter file that keeps the last
// directory ID, and the update marker that tells the next process whether this one stopped
// while the cache was in use.
#include <memory>

#include "record/cache_schema.h"
#include "cache/fs_cache.h"
#include "walk/scanned_dirs_log.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "base/text_utils.h"
#include "host/cclog.h"
#include "platform/mmfile.h"
#include "platform/platform.h"

std::u16string FS_CacheBase::sideFilePath(const char16_t* suffix) const {
  std::u16string path(cacheDir_ ? cacheDir_ : u"");
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path += directoriesTableName_ ? directoriesTableName_ : u"";
  path += suffix;
  return path;
}

void FS_CacheBase::deleteSideFiles() {
  currentPlatform().removeFile(sideFilePath(u".counter").c_str());
  currentPlatform().removeFile(sideFilePath(u".report").c_str());
  if (exHashPath_) currentPlatform().removeFile(exHashPath_);
}

void FS_CacheBase::closeScannedDirsLogIfOpen() {
  closeScannedDirsLog(&scannedDirsLog_);
}

void FS_CacheBase::openRecordSets() {
  filesTable_->openRecordSet(&filesSet_);
  directoriesTable_->openRecordSet(&directoriesSet_);
  directoriesTable_->openRecordSet(&directoriesSet2_);
}

bool FS_CacheBase::createTables() {
  if (!initialised_) return false;
  releaseTables();
  if (!createFilesTable(&filesTable_, filesTableName_)) return false;
  if (!createDirectoriesTable(&directoriesTable_, directoriesTableName_)) {
    delete filesTable_;
    filesTable_ = nullptr;
    return false;
  }
  beginCacheUpdate();
  discardOnClose_ = false;
  openRecordSets();
  directoriesIndex_ = 0;
  // A counter that cannot be written leaves the cache unusable for the next process.
  if (!writeCounter()) discardOnClose_ = true;
  return true;
}

// Makes a table from the schema columns and its indexes (index name = table name + suffix).
template <size_t N, size_t M>
static bool createCacheTable(FS_Table** slot, const char16_t* tableName, const char16_t* cacheDir,
                             bool compressed, const CacheColumn (&columns)[N],
                             const char16_t* const (&indexed)[M]) {
  *slot = new FS_Table(tableName, cacheDir, compressed);
  if (!addCacheColumns(**slot, columns) || !(*slot)->create()) {
    delete *slot;
    *slot = nullptr;
    return false;
  }
  for (const char16_t* column : indexed) {
    std::u16string indexName = std::u16string(tableName) + u"_" + column;
    (*slot)->createIndex(indexName.c_str(), column);
  }
  return true;
}

bool FS_CacheBase::createFilesTable(FS_Table** slot, const char16_t* tableName) {
  static const char* const kFn = "createFilesTable";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entering...", name_, kFn);
  bool done = createCacheTable(slot, tableName, cacheDir_, compressed_, kFileColumns, kFileIndexColumns);
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, done ? 1 : 0);
  return done;
}

bool FS_CacheBase::createDirectoriesTable(FS_Table** slot, const char16_t* tableName) {
  static const char* const kFn = "createDirectoriesTable";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entering...", name_, kFn);
  bool done =
      createCacheTable(slot, tableName, cacheDir_, compressed_, kDirectoryColumns, kDirectoryIndexColumns);
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, done ? 1 : 0);
  return done;
}

bool FS_CacheBase::openTable(FS_Table** slot, const char16_t* tableName) {
  static const char* const kFn = "openTable";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entering... [%ls]", name_, kFn, tableName);
  *slot = new FS_Table(tableName, cacheDir_, compressed_);
  bool done = (*slot)->open();
  if (!done) {
    delete *slot;
    *slot = nullptr;
  }
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, done ? 1 : 0);
  return done;
}

// True when the tables' schemas are the cache's columns, in order and with their types.
template <size_t N>
static bool hasColumns(const FS_Table* table, const CacheColumn (&columns)[N]) {
  const FieldList& fields = table->fields();
  if (fields.count() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    const Field* field = fields.fieldAt(uint32_t(i));
    if (field->type() != columns[i].type || compareText(field->name(), columns[i].name, true) != 0)
      return false;
  }
  return true;
}

bool FS_CacheBase::openCache() {
  static const char* const kFn = "openCache";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entering...", name_, kFn);
  bool result = false;
  bool corrupt = true;
  if (!initialised_) {
    corrupt = false;
  } else {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - cacheInitialized is true", name_, kFn);
    uint32_t counter = 0;
    if (!insideCacheUpdate() && readCounter(&counter) && counter < kDirectoriesIndexLimit) {
      directoriesIndex_ = counter;
      releaseTables();
      corrupt = false;
      if (!openTable(&filesTable_, filesTableName_)) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - open tbFiles failed!", name_, kFn);
      } else if (!openTable(&directoriesTable_, directoriesTableName_)) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - open tbDirectories failed!", name_, kFn);
        delete filesTable_;
        filesTable_ = nullptr;
      } else {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s() - directoriesIndex = %d", name_, kFn,
                          int(directoriesIndex_));
        openRecordSets();
        // Files that open but are not this cache's tables, or a counter behind the IDs the
        // directories table already holds (new IDs would repeat old ones), are a corrupt cache.
        if (!hasColumns(filesTable_, kFileColumns) || !hasColumns(directoriesTable_, kDirectoryColumns) ||
            selectById(directoriesSet_, directoriesIndex_ + 1)) {
          releaseTables();
          corrupt = true;
        } else {
          beginCacheUpdate();
          discardOnClose_ = false;
          logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - cache opened!", name_, kFn);
          result = true;
        }
      }
    }
  }
  if (corrupt) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s() - cache corrupted or directoriesIndex invalid",
                      name_, kFn);
    discardOnClose_ = true;
  }
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. %d", name_, kFn, result ? 1 : 0);
  return result;
}

void FS_CacheBase::beginCacheUpdate() {
  static const char* const kFn = "beginCacheUpdate";
  if (!cacheChecker_) return;
  std::u16string path = sideFilePath(u".cuflag");
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - begin cache update: %ls", name_, kFn, path.c_str());
  std::unique_ptr<AbstractMmFile> marker(createMmFile(path.c_str()));
  if (marker && marker->create()) marker->close();
}

void FS_CacheBase::endCacheUpdate() {
  static const char* const kFn = "endCacheUpdate";
  if (!cacheChecker_) return;
  std::u16string path = sideFilePath(u".cuflag");
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - end cache update: %ls", name_, kFn, path.c_str());
  currentPlatform().removeFile(path.c_str());
}

bool FS_CacheBase::insideCacheUpdate() {
  static const char* const kFn = "insideCacheUpdate";
  if (!cacheChecker_) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - cacheChecker disabled!", name_, kFn);
    return false;
  }
  std::unique_ptr<AbstractMmFile> marker(createMmFile(sideFilePath(u".cuflag").c_str()));
  bool inside = marker && marker->open();
  if (inside) marker->close();
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - inside cache update = %s", name_, kFn,
                    inside ? "true" : "false");
  return inside;
}

bool FS_CacheBase::writeCounter() {
  std::unique_ptr<AbstractMmFile> file(createMmFile(sideFilePath(u".counter").c_str()));
  if (!file || !file->create()) return false;
  uint8_t bytes[4] = {uint8_t(directoriesIndex_), uint8_t(directoriesIndex_ >> 8),
                      uint8_t(directoriesIndex_ >> 16), uint8_t(directoriesIndex_ >> 24)};
  bool written = file->write(bytes, 4) == 4;
  return file->close() && written;
}

bool FS_CacheBase::readCounter(uint32_t* value) {
  std::unique_ptr<AbstractMmFile> file(createMmFile(sideFilePath(u".counter").c_str()));
  if (!file || !file->open()) return false;
  uint8_t bytes[4];
  bool read = file->read(bytes, 4) == 4;
  file->close();
  if (!read) return false;
  *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}
