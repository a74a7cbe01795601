// Building the cache from the file system and the lookup of a cached directory by its path (the
// removal of a stale tree is tree_removal.cpp).
#include "cache/tree_builder.h"

#include <cerrno>
#include <memory>

#include "base/text_utils.h"
#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/disk_spelling.h"
#include "cache/row_writer.h"
#include "cache/tree_refresh.h"
#include "checksums/checksums.h"
#include "host/cputhreshold.h"
#include "host/failure_messages.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "paths/path_helper.h"
#include "paths/wow64_helper.h"
#include "platform/name_rules.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "walk/directory_walker.h"
#include "walk/fs_build.h"
#include "walk/mode_word.h"
#include "walk/scanned_dirs_log.h"

namespace {

// A drive root component ("C:\\"): its letter compares without case on every volume.
bool isDriveRoot(const char16_t* component) {
  return component && component[0] != 0 && component[1] == u':' && component[2] == u'\\' && component[3] == 0;
}

// Whether the row the cursor set is on is named component under names: its long name, or, for
// an 8.3 component, its short name.
bool rowNamed(FS_RecordSet* set, const char16_t* component, NameRule names) {
  if (isDriveRoot(component)) names = NameRule::lettersAToZ();
  const char16_t* name = cell(set, DIR_PATHNAME)->getText();
  if (name && sameName(names, name, component)) return true;
  if (findSubstring(component, u"~") == nullptr) return false;
  const char16_t* shortName = cell(set, DIR_SHORTPATHNAME)->getText();
  return shortName && sameName(names, shortName, component);
}

std::u16string toText(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

uint32_t nowSeconds() {
  return uint32_t(currentPlatform().calendarSeconds());
}

}  // namespace

// The cache build's walk: a directories row per directory, a files row per file (with its
// checksums when the cache keeps them), under the cache's CPU throttle; and its messages,
// traceMAX "%s::%s - ..." with the cache's name and "scan", but for the directories written to
// the scanned-directories log, which are traceMID.
class CacheBuildWalk final : public WalkVisitor, public WalkTrace {
 public:
  // refresh, when given, changes the stored rows of the tree instead of adding them all.
  CacheBuildWalk(TreeBuilder& builder, TreeRefresh* refresh) : builder_(builder), refresh_(refresh) {}

  void beginDirectory(uint32_t id) override {
    if (refresh_) refresh_->beginDirectory(id);
  }
  void endDirectory(uint32_t id, int32_t result) override {
    if (refresh_) refresh_->endDirectory(id, result);
  }
  uint32_t subdirectory(const char16_t*, const FsFindData& data, uint32_t parentId) override {
    return refresh_ ? refresh_->subdirectory(data, parentId) : builder_.addDirectory(data, parentId);
  }
  void file(const char16_t* prefix, const FsFindData& data, uint32_t directoryId,
            const DirectoryHandle& directory) override {
    if (refresh_) return refresh_->file(prefix, data, directory);
    builder_.addFile(prefix, data, directoryId, directory.get());
  }

  void entered(int32_t depth) override { trace("%s::%s - scan - ENTRY [deep %d]", depth); }
  void directoryTooLong() override { trace("%s::%s - path too long"); }
  void opening(const char16_t* pattern, int32_t depth) override {
    if (depth <= 0) return trace(FS_MSG_SCANNING_DIRECTORY, pattern);
    logScannedDir(builder_.scannedDirsLog_, pattern);
    FS_TRACE(builder_.log_.logger, MID, FN, FS_MSG_SCANNING_DIRECTORY, builder_.log_.name, FN, pattern);
  }
  void notOpened(const FsFindResult& result, const char16_t* pattern) override {
    uint32_t code = result.status == FsFindStatus::NoMoreFiles ? 2 : result.code;
    trace(FS_MSG_LISTING_NOT_OPENED, code, pattern);
  }
  void changed(const char16_t* pattern) override {
    trace("%s::%s - (FindFirstFile) '%S' is not the directory listed: not entered", pattern);
  }
  void sharingViolation(ListingCall call, int attempt, const char16_t* pattern) override {
    trace(call == ListingCall::First ? FS_MSG_LISTING_OPEN_SHARED : FS_MSG_LISTING_NEXT_SHARED, attempt,
          pattern);
  }
  void timedOut(ListingCall call) override {
    trace(call == ListingCall::First ? "%s::%s - (FindFirstFile) scan timed out!"
                                     : "%s::%s - (FindNextFile) scan timed out!");
  }
  void entryTooLong() override { trace("%s::%s - path too long!"); }
  void excluded(const char16_t* path) override { trace("%s::%s - path '%S' excluded!", path); }
  void broken(const FsFindResult& result, const char16_t* pattern) override {
    trace(FS_MSG_LISTING_BROKEN, result.code, pattern);
  }
  void finished(int32_t result, int32_t depth) override {
    trace("%s::%s - scan - EXIT. [retValue is %d] [deep %d]", result, depth);
  }

 private:
  static constexpr const char* FN = "scan";
  template <typename... Args>
  void trace(const char* format, Args... args) {
    FS_TRACE(builder_.log_.logger, MAX, FN, format, builder_.log_.name, FN, args...);
  }

  TreeBuilder& builder_;
  TreeRefresh* refresh_;
};

uint32_t TreeBuilder::addDirectory(const FsFindData& data, uint32_t parentId) {
  ++directoriesScanned_;
  uint32_t id = files_.nextDirectoryId();
  if (writer_)
    writer_->addDirectory(id, data.name, data.shortName, parentId, nowSeconds());
  else
    insertDirectoryRow(id, data.name, data.shortName, parentId, nowSeconds());
  return id;
}

void TreeBuilder::addFile(const char16_t* prefix, const FsFindData& data, uint32_t parentId,
                          FsDirectory* directory) {
  ++filesScanned_;
  if (filesScanned_ % CpuThreshold::CPU_THROTTLE_NO_OF_SCANNED_FILES_FACTOR == 0) CpuThreshold::doIteration();
  storeFile(prefix, data, parentId, directory);
}

bool TreeBuilder::insertDirectoryRow(uint32_t id, const char16_t* name, const char16_t* shortName,
                                     uint32_t parentId, uint32_t creationTime) {
  FS_RecordSet* set = files_.directoriesSet();
  cell(set, DIR_ID)->setInt32(int32_t(id));
  cell(set, DIR_PATHNAME)->setText(name);
  cell(set, DIR_SHORTPATHNAME)->setText(shortName);
  cell(set, DIR_PARENTID)->setInt32(int32_t(parentId));
  cell(set, DIR_CREATIONTIME)->setInt32(int32_t(creationTime));
  return noteWrite(set->addNew());
}

void TreeBuilder::writeAncestors(const ResolvedPath& root, NameRule names) {
  FS_RecordSet* directories = files_.directoriesSet();
  PathList prefixes, components;
  PathHelper::splitPath(root.path, prefixes, components);
  size_t missing = prefixes.size();
  uint32_t parentId = 0;
  for (size_t i = 0; i < prefixes.size(); ++i) {
    if (locate(prefixes[i].text(), names)) {
      parentId = uint32_t(cell(directories, DIR_ID)->getInt32());
      missing = i;
      break;
    }
  }
  for (size_t j = missing; j-- > 0;) {
    uint32_t id = files_.nextDirectoryId();
    std::u16string name = diskSpelling(prefixes[j].text(), components[j].text(), names);
    insertDirectoryRow(id, name.c_str(), u"", parentId, 0);
    parentId = id;
  }
}

int32_t TreeBuilder::build(const ResolvedPath& root, const WalkScope& scope, bool inPlace) {
  static const char* const FN = "build";
  CcLogWrapper* logger = log_.logger;
  FS_TRACE(logger, MAX, FN, "%s::%s - entry.", log_.name, FN);
  report_.clear();
  ResolvedPath entry(root);
  NameRule names = root.drive.names;
  int32_t traceDepth = getTraceNestedFolderLimit();
  const char16_t* rootPath = entry.path.text();
  if (!rootPath) return FS_WALK_DONE;
  const PathList& excludes = scope.excludes;
  bool excluded =
      !excludes.empty() && PathHelper::matchPathList(rootPath, excludes, names, entry.path.flag());
  // The root is opened once, by its check, before any row is written: the walk lists the
  // directory that was checked, and a root that is no directory leaves no tree behind (an empty
  // one would answer "no files" until it grew old, also once the directory is made).
  DirectoryHandle opened;
  if (!excluded && !openRoot(rootPath, &opened)) {
    FS_TRACE(logger, MAX, FN, "%s::%s - '%S' is a symbolic link or is not a directory!", log_.name, FN,
             rootPath);
    return BUILD_NO_ROOT;
  }
  writeAncestors(entry, names);
  FS_TRACE(logger, MAX, FN, "%s::%s - scan %S dir", log_.name, FN, rootPath);
  if (!locate(rootPath, names)) return FS_WALK_DONE;
  FS_RecordSet* directories = files_.directoriesSet();
  uint32_t rootId = uint32_t(cell(directories, DIR_ID)->getInt32());
  cell(directories, DIR_CREATIONTIME)->setInt32(int32_t(nowSeconds()));
  noteWrite(directories->update());

  inPlace_ = inPlace;
  if (excluded) {
    if (inPlace) removeContents(rootId);
    FS_TRACE(logger, MAX, FN, "%s::%s - path '%S' excluded!", log_.name, FN, rootPath);
    return FS_WALK_DONE;
  }
  int32_t result = scan(entry, opened, rootId, scope, traceDepth);
  CpuThreshold::doIteration();
  // The walk went on past every directory it could not list and every file it could not read
  // for its checksums; the tree it wrote lacks their entries (or their checksums), which the
  // driver is told by the code of a failed listing.
  if (result == FS_WALK_DONE && (report_.unlistedDirectories > 0 || report_.uncheckedFiles > 0))
    result = FS_WALK_FAILED;
  FS_TRACE(logger, MAX, FN, "%s::%s - exit. [retValue is %d]", log_.name, FN, result);
  return result;
}

bool TreeBuilder::openRoot(const char16_t* path, DirectoryHandle* opened) {
  char16_t check[FS_MAX_PATH];
  return textCopyN(check, FS_MAX_PATH, path) && openWalkRoot(check, opened);
}

namespace {

// Clears the builder's pointer to its row writer on every way out of the walk.
struct WriterInUse {
  explicit WriterInUse(RowWriter** slot) : slot(slot) {}
  ~WriterInUse() { *slot = nullptr; }
  RowWriter** slot;
};

}  // namespace

int32_t TreeBuilder::scan(const ResolvedPath& entry, const DirectoryHandle& root, uint32_t parentId,
                          const WalkScope& scope, int32_t traceDepth) {
  TreeRefresh refresh(*this);
  CacheBuildWalk walk(*this, inPlace_ ? &refresh : nullptr);
  WalkRules rules;
  rules.retrySharingViolations = true;
  rules.throttle = true;
  rules.listingThreads = settings_.threads;
  // A fresh build without checksums only appends rows: one thread writes them while the others
  // list. A refresh reads its stored rows between its writes, and checksums are read under the
  // host's throttle, on the walk's thread.
  std::unique_ptr<RowWriter> writer;
  WriterInUse inUse(&writer_);
  if (!inPlace_ && !settings_.checksumsKept && settings_.threads >= ROW_WRITER_MIN_THREADS) {
    writer.reset(new RowWriter(*files_.directoriesTable(), *files_.filesTable(),
                               *files_.directoriesSet()->fields(), *files_.filesSet()->fields()));
    if (writer->start()) {
      writer_ = writer.get();
      --rules.listingThreads;
    }
  }
  // Helpers list with redirection off, as the query thread does; they write no message (the
  // host's logger is the query thread's), so the switch is made without its messages.
  Wow64Helper::Detection wow64 = Wow64Helper::detection();
  rules.helperStart = [wow64] { Wow64Helper::disableQuietly(wow64); };
  DirectoryWalker walker(walk, walk, rules, &report_);
  int32_t result = walker.walk(entry, &root, parentId, scope, traceDepth);
  if (writer_) noteWrite(writer_->finish());
  return result;
}

void TreeBuilder::storeFile(const char16_t* prefix, const FsFindData& data, uint32_t parentId,
                            FsDirectory* directory) {
  if (writer_) {
    writer_->addFile(data.name, data.shortName, data.size,
                     listingModeWord(data.attributes, data.name, data.shortName), parentId);
    return;
  }
  FS_RecordSet* filesSet = files_.filesSet();
  cell(filesSet, FILE_FILENAME)->setText(data.name);
  cell(filesSet, FILE_SHORTFILENAME)->setText(data.shortName);
  cell(filesSet, FILE_SIZE)->setInt64(int64_t(data.size));
  cell(filesSet, FILE_ATTR)->setInt32(int32_t(listingModeWord(data.attributes, data.name, data.shortName)));
  cell(filesSet, FILE_PATHID)->setInt32(int32_t(parentId));
  ChecksumRecord record;
  bool computed = settings_.checksumsKept && checksumFile(prefix, data, directory, record);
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

bool TreeBuilder::checksumFile(const char16_t* prefix, const FsFindData& data, FsDirectory* directory,
                               ChecksumRecord& record) {
  // A link, a junction, a FIFO, a socket or a device is listed as what it is and never opened:
  // it has no checksums, which is no gap.
  if (data.attributes & (FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT | FS_ATTR_DEVICE)) return false;
  record.types = CHECKSUM_CRC32 | CHECKSUM_Q32 | CHECKSUM_MD5;
  // Opened relative to its directory as the regular file listed. What cannot be read, or not to
  // its end, has no checksums: the values of a part are not the file's, and "not computed" is
  // stored instead, the file noted as a gap of the answer.
  if (computeChecksums(record, directory, data.name, data.id) == CHECKSUMS_OK) return true;
  report_.noteUnchecked(prefix, data.name);
  return false;
}

std::optional<DirectoryRow> TreeBuilder::findDirectory(const char16_t* path, NameRule names) {
  if (!locate(path, names)) return std::nullopt;
  FS_RecordSet* directories = files_.directoriesSet();
  DirectoryRow row;
  row.id = uint32_t(cell(directories, DIR_ID)->getInt32());
  row.creationTime = uint32_t(cell(directories, DIR_CREATIONTIME)->getInt32());
  return row;
}

bool TreeBuilder::locate(const char16_t* path, NameRule names) {
  FS_RecordSet* directories = files_.directoriesSet();
  PathList prefixes, components;
  PathHelper::splitPath(PathItem(path, false), prefixes, components);
  if (components.empty() || !components[0].text()) return false;

  // A drive root is selected without case, as it is compared.
  NameRule selection = isDriveRoot(components[0].text()) && !names.folds() ? systemNameFold() : names;
  for (bool found = search_.selectByName(directories, components[0].text(), selection); found;
       found = directories->moveNext()) {
    if (rowNamed(directories, components[0].text(), names) && chainLeadsToRoot(components, names))
      return true;
  }
  search_.noteRead(directories);
  return false;
}

bool TreeBuilder::chainLeadsToRoot(const PathList& components, NameRule names) {
  FS_RecordSet* directories = files_.directoriesSet();
  FS_RecordSet* parents = files_.directoriesSet2();
  std::vector<std::u16string> spelled{toText(cell(directories, DIR_PATHNAME)->getText())};
  uint32_t parentId = uint32_t(cell(directories, DIR_PARENTID)->getInt32());
  for (size_t level = 1; level < components.size(); ++level) {
    if (parentId == 0 || !search_.selectById(parents, parentId)) return false;
    if (!rowNamed(parents, components[level].text(), names)) return false;
    spelled.push_back(toText(cell(parents, DIR_PATHNAME)->getText()));
    parentId = uint32_t(cell(parents, DIR_PARENTID)->getInt32());
  }
  if (parentId != 0) return false;
  foundSpelling_.clear();
  for (size_t i = spelled.size(); i-- > 0;) {
    if (!foundSpelling_.empty() && foundSpelling_.back() != u'\\') foundSpelling_ += u'\\';
    foundSpelling_ += spelled[i];
  }
  return true;
}

void TreeBuilder::markTreeStale(const char16_t* path, NameRule names) {
  if (!locate(path, names)) return;
  FS_RecordSet* directories = files_.directoriesSet();
  cell(directories, DIR_CREATIONTIME)->setInt32(0);
  noteWrite(directories->update());
}

// A log already open is kept and answers true, so a repeated call goes on in the same file.
bool TreeBuilder::openLog() {
  return scannedDirsLog_ != nullptr || openScannedDirsLog(&scannedDirsLog_) == 0;
}

void TreeBuilder::flushLog() {
  if (scannedDirsLog_) std::fflush(scannedDirsLog_);
}

void TreeBuilder::closeLog() {
  closeScannedDirsLog(&scannedDirsLog_);
}

void TreeBuilder::writeSummary(int64_t startSeconds) {
  static const char* const DRIVER_FN = "executeQueryCacheOnlyEx";
  uint32_t elapsed = uint32_t(currentPlatform().calendarSeconds() - startSeconds);
  int files = int(filesScanned_);
  int dirs = int(directoriesScanned_);
  char summary[512];
  if (elapsed == 0) {
    FS_TRACE(log_.logger, MIN, DRIVER_FN, FS_MSG_BUILD_SUMMARY_INSTANT, files, dirs);
    std::snprintf(
        summary, sizeof summary,
        "File system scan finished - %d files and %d directories scanned.\nScan duration 0 seconds.", files,
        dirs);
  } else {
    long hours = long(elapsed / 3600);
    long minutes = long(elapsed % 3600 / 60);
    long seconds = long(elapsed % 60);
    int rate = int((filesScanned_ + directoriesScanned_) / elapsed);
    FS_TRACE(log_.logger, MIN, DRIVER_FN, FS_MSG_BUILD_SUMMARY, files, dirs, hours, minutes, seconds, rate);
    std::snprintf(
        summary, sizeof summary,
        "File system scan finished - %d files and %d directories scanned.\nScan duration '%ld' hours "
        "'%ld' minutes '%ld' seconds. %d entries per second.",
        files, dirs, hours, minutes, seconds, rate);
  }
  logScannedDirsLine(scannedDirsLog_, summary);
}
