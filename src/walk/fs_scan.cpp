// fs_scan: one directory of the direct walk and, recursively, those below it. Files that pass
// the query's criteria are handed to the host's results object through one FsFileInfo record
// per directory.
#include <cstring>
#include <string>

#include "walk/fs_drive_list.h"
#include "host/fs_fileinfo.h"
#include "walk/fs_build.h"
#include "walk/mode_word.h"
#include "paths/path_helper.h"
#include "base/text_basic.h"
#include "base/text_numbers.h"
#include "host/cclog.h"
#include "host/fsresults.h"
#include "platform/platform.h"

namespace {

// The filter record's fields that the walk fills, looked up once per directory.
struct FilterFields {
  Field* fileName = nullptr;
  Field* shortFileName = nullptr;
  Field* size = nullptr;
  Field* attr = nullptr;
  Field* md5 = nullptr;
  Field* crc32 = nullptr;
  Field* q32 = nullptr;
};

FilterFields filterFieldsOf(FileFilter* filter) {
  FilterFields fields;
  if (filter == nullptr) return fields;
  const FieldList& record = filter->record;
  fields.fileName = record.findField(u"FILENAME");
  fields.shortFileName = record.findField(u"SHORTFILENAME");
  fields.size = record.findField(u"SIZE");
  fields.attr = record.findField(u"ATTR");
  fields.md5 = record.findField(u"MD5");
  fields.crc32 = record.findField(u"CRC32");
  fields.q32 = record.findField(u"Q32");
  return fields;
}

// The state of one directory's walk.
struct DirectoryWalk {
  DirectoryWalk(FsResultsBase* results, FileFilter* filter, const ResolvedPath& entry,
                const PathList& includes, const PathList& excludes, bool caseSensitive, WalkReport* report)
      : results(results),
        filter(filter),
        entry(entry),
        includes(includes),
        excludes(excludes),
        caseSensitive(caseSensitive),
        report(report),
        setTimes(!fileSystemIsFat(entry.drive.fsName())),
        fields(filterFieldsOf(filter)) {}

  FsResultsBase* results;
  FileFilter* filter;
  const ResolvedPath& entry;
  const PathList& includes;
  const PathList& excludes;
  bool caseSensitive;
  WalkReport* report;  // what the walk cannot see; may be null
  bool setTimes;       // false on FAT volumes, whose listings' times are not taken
  FilterFields fields;
  FsFileInfo info;
  char16_t prefix[FS_MAX_PATH] = {};  // the directory with one trailing backslash
  size_t prefixLength = 0;
};

// Time left of budgetMs started at tick start, in the tick counter's signed 32-bit arithmetic.
int32_t remainingBudget(uint32_t start, int32_t budgetMs) {
  return static_cast<int32_t>(start + static_cast<uint32_t>(budgetMs) - currentPlatform().tickCount());
}

bool isDotEntry(const char16_t* name) {
  return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

// A subdirectory: walked unless skipped; answers the child's result (0 when skipped).
int32_t walkSubdirectory(DirectoryWalk& walk, const FsFindData& data, uint32_t start, int32_t budgetMs) {
  if (isDotEntry(data.name) || (data.attributes & FS_ATTR_REPARSE_POINT) || !walk.entry.path.flag()) return 0;
  CcLogWrapper* log = getCcLogFs();
  size_t nameLength = textLength(data.name);
  if (walk.prefixLength + nameLength >= FS_MAX_PATH) {
    log->traceMAX(__LINE__, __FILE__, "fs_scan", "::fs_scan - path too long\n");
    if (walk.report != nullptr) walk.report->noteLongPath(walk.prefix, data.name);
    return 0;
  }
  std::memcpy(walk.prefix + walk.prefixLength, data.name, (nameLength + 1) * sizeof(char16_t));
  int32_t result = 0;
  if (!walk.excludes.empty() &&
      PathHelper::matchPathList(walk.prefix, walk.excludes, walk.caseSensitive, true)) {
    log->traceMAX(__LINE__, __FILE__, "fs_scan", "::fs_scan - path '%S' excluded!\n", walk.prefix);
  } else {
    ResolvedPath child(PathItem(walk.prefix, walk.entry.path.flag()), walk.entry.drive);
    result = fs_scan(walk.results, walk.filter, child, walk.includes, walk.excludes, walk.caseSensitive,
                     remainingBudget(start, budgetMs), walk.report);
  }
  walk.prefix[walk.prefixLength] = 0;
  return result;
}

// A file of an included, not excluded directory: filled into the record and the filter, and
// handed over when the criteria match.
void considerFile(DirectoryWalk& walk, const FsFindData& data) {
  FsFileInfo& info = walk.info;
  info.setDirectory(walk.prefix);
  info.setFileName(data.name);
  if (walk.setTimes) {
    info.setCreationTime(fileTimeToUnixTime(data.creationTime));
    info.setAccessTime(fileTimeToUnixTime(data.lastAccessTime));
    info.setModificationTime(fileTimeToUnixTime(data.lastWriteTime));
  }
  info.setSize(data.size);
  info.setMode(listingModeWord(data.attributes, data.name, data.shortName));
  bool match = true;
  if (walk.filter != nullptr) {
    const FilterFields& f = walk.fields;
    if (f.fileName) f.fileName->setText(data.name);
    if (f.shortFileName) f.shortFileName->setText(data.shortName);
    if (f.size) f.size->setInt64(static_cast<int64_t>(info.getSize()));
    if (f.attr) f.attr->setInt32(static_cast<int32_t>(info.getMode()));
    if (f.md5) f.md5->setText(u"0");
    if (f.crc32) f.crc32->setInt32(0);
    if (f.q32) f.q32->setInt32(0);
    match = walk.filter->evaluate() == 1;
  }
  if (match && walk.results != nullptr) walk.results->addFileInfo(&info);
}

// The entries of an open listing; answers the directory's result.
int32_t walkListing(DirectoryWalk& walk, FsFindHandle* handle, FsFindData& data, int32_t budgetMs) {
  Platform& platform = currentPlatform();
  const char16_t* path = walk.entry.path.text();
  uint32_t start = platform.tickCount();
  bool included =
      walk.includes.empty() || PathHelper::matchPathList(path, walk.includes, walk.caseSensitive, false);
  bool excluded =
      !walk.excludes.empty() && PathHelper::matchPathList(path, walk.excludes, walk.caseSensitive, false);
  int32_t result = FS_WALK_DONE;
  for (;;) {
    if (data.attributes & FS_ATTR_DIRECTORY) {
      result = walkSubdirectory(walk, data, start, budgetMs);
      if (result != FS_WALK_DONE) break;
    } else if (included && !excluded) {
      considerFile(walk, data);
    }
    FsFindResult next = platform.findNext(handle, &data);
    if (next.status == FsFindStatus::Ok) continue;
    if (next.status != FsFindStatus::NoMoreFiles) {
      getCcLogFs()->traceMAX(__LINE__, __FILE__, "fs_scan", "::fs_scan - FindNextFile error. Error is %u\n",
                             next.code);
      // The directory keeps what was read; the walk goes on with its siblings. A directory
      // removed meanwhile has nothing more to hide.
      if (next.status != FsFindStatus::NotFound && walk.report != nullptr) walk.report->noteUnlisted(path);
    }
    break;
  }
  return result;
}

}  // namespace

int32_t fs_scan(FsResultsBase* results, FileFilter* filter, const ResolvedPath& entry,
                const PathList& includes, const PathList& excludes, bool caseSensitive, int32_t budgetMs,
                WalkReport* report) {
  DirectoryWalk walk(results, filter, entry, includes, excludes, caseSensitive, report);
  if (budgetMs <= 0) return FS_WALK_TIMEOUT;
  CcLogWrapper* log = getCcLogFs();
  const char16_t* path = entry.path.text();
  size_t length = textLength(path);
  if (path == nullptr || length + 2 >= FS_MAX_PATH) {
    log->traceMAX(__LINE__, __FILE__, "fs_scan", "::fs_scan - path too long\n");
    if (path != nullptr && report != nullptr) {
      // The directory's own path leaves no room for its entries: its listing pattern stands
      // for them.
      std::u16string listing(path);
      if (listing.empty() || listing.back() != u'\\') listing += u'\\';
      report->noteLongPath(listing.c_str(), u"*");
    }
    return FS_WALK_DONE;
  }
  textCopy(walk.prefix, path);
  walk.prefixLength = length;
  if (length == 0 || path[length - 1] != u'\\') walk.prefix[walk.prefixLength++] = u'\\';
  walk.prefix[walk.prefixLength] = 0;
  char16_t pattern[FS_MAX_PATH];
  textCopy(pattern, walk.prefix);
  pattern[walk.prefixLength] = u'*';
  pattern[walk.prefixLength + 1] = 0;

  Platform& platform = currentPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult found = platform.findFirst(pattern, &data, &handle);
  if (found.status != FsFindStatus::Ok) {
    log->traceMAX(__LINE__, __FILE__, "fs_scan",
                  "::fs_scan - invalid file handle. Error %u opening '%S' path\n", found.code, pattern);
    // An empty listing and a directory that is gone hide nothing; any other failure does.
    bool hides = found.status == FsFindStatus::Other || found.status == FsFindStatus::SharingViolation;
    if (hides && report != nullptr) report->noteUnlisted(path);
    return FS_WALK_DONE;
  }
  log->traceMAX(__LINE__, __FILE__, "fs_scan", "::fs_scan - opening '%S' path", pattern);
  int32_t result = walkListing(walk, handle, data, budgetMs);
  platform.findClose(handle);
  return result;
}
