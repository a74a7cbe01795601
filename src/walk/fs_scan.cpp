// fs_scan: the direct walk of one directory and, recursively, those below it. Files that pass
// the query's criteria are handed to the host's results object through one FsFileInfo record
// per directory.
#include <memory>
#include <vector>

#include "base/text_numbers.h"
#include "host/abi/fsresults_calls.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "walk/directory_walker.h"
#include "walk/fs_build.h"
#include "walk/fs_drive_list.h"
#include "walk/fs_fileinfo.h"
#include "walk/mode_word.h"

namespace {

const char* const FN = "fs_scan";

// The filter record's fields that the walk fills, looked up once per walk.
struct FilterFields {
  explicit FilterFields(FileFilter* filter) {
    if (filter == nullptr) return;
    const FieldList& record = filter->record;
    fileName = record.findField(u"FILENAME");
    shortFileName = record.findField(u"SHORTFILENAME");
    size = record.findField(u"SIZE");
    attr = record.findField(u"ATTR");
    md5 = record.findField(u"MD5");
    crc32 = record.findField(u"CRC32");
    q32 = record.findField(u"Q32");
  }
  Field* fileName = nullptr;
  Field* shortFileName = nullptr;
  Field* size = nullptr;
  Field* attr = nullptr;
  Field* md5 = nullptr;
  Field* crc32 = nullptr;
  Field* q32 = nullptr;
};

// Hands the files that match the filter to the results object, one record per directory.
class DirectVisitor final : public WalkVisitor {
 public:
  DirectVisitor(FsResultsBase* results, FileFilter* filter, const ResolvedPath& root)
      : results_(results),
        filter_(filter),
        fields_(filter),
        setTimes_(!fileSystemIsFat(root.drive.fsName())) {}

  // Each directory gets a record of its own, made before anything else of its walk.
  void beginDirectory(uint32_t) override { records_.emplace_back(new FsFileInfo()); }
  void endDirectory(uint32_t, int32_t) override { records_.pop_back(); }
  uint32_t subdirectory(const char16_t*, const FsFindData&, uint32_t) override { return 0; }
  void file(const char16_t* prefix, const FsFindData& data, uint32_t, const DirectoryHandle&) override;

 private:
  FsResultsBase* results_;
  FileFilter* filter_;
  FilterFields fields_;
  bool setTimes_;  // false on FAT volumes, whose listings' times are not taken
  std::vector<std::unique_ptr<FsFileInfo>> records_;
};

// A file of an included, not excluded directory: filled into the directory's record and the
// filter, and handed over when the criteria match.
void DirectVisitor::file(const char16_t* prefix, const FsFindData& data, uint32_t, const DirectoryHandle&) {
  FsFileInfo& info = *records_.back();
  info.setDirectory(prefix);
  info.setFileName(data.name);
  if (setTimes_) {
    info.setCreationTime(fileTimeToUnixTime(data.creationTime));
    info.setAccessTime(fileTimeToUnixTime(data.lastAccessTime));
    info.setModificationTime(fileTimeToUnixTime(data.lastWriteTime));
  }
  info.setSize(data.size);
  info.setMode(listingModeWord(data.attributes, data.name, data.shortName));
  bool match = true;
  if (filter_ != nullptr) {
    const FilterFields& f = fields_;
    if (f.fileName) f.fileName->setText(data.name);
    if (f.shortFileName) f.shortFileName->setText(data.shortName);
    if (f.size) f.size->setInt64(static_cast<int64_t>(info.getSize()));
    if (f.attr) f.attr->setInt32(static_cast<int32_t>(info.getMode()));
    if (f.md5) f.md5->setText(u"0");
    if (f.crc32) f.crc32->setInt32(0);
    if (f.q32) f.q32->setInt32(0);
    match = filter_->evaluate() == 1;
  }
  if (match && results_ != nullptr) resultsAddFileInfo(results_, &info);
}

// The direct walk's messages: traceMAX, "::fs_scan - ...".
class DirectTrace final : public WalkTrace {
 public:
  void directoryTooLong() override { FS_TRACE(log_, MAX, FN, "::fs_scan - path too long\n"); }
  void notOpened(const FsFindResult& result, const char16_t* pattern) override {
    FS_TRACE(log_, MAX, FN, FS_MSG_DIRECT_NOT_OPENED, result.code, pattern);
  }
  void changed(const char16_t* pattern) override {
    FS_TRACE(log_, MAX, FN, "::fs_scan - '%S' is not the directory listed: not entered\n", pattern);
  }
  void opened(const char16_t* pattern) override {
    FS_TRACE(log_, MAX, FN, "::fs_scan - opening '%S' path", pattern);
  }
  void entryTooLong() override { FS_TRACE(log_, MAX, FN, "::fs_scan - path too long\n"); }
  void excluded(const char16_t* path) override {
    FS_TRACE(log_, MAX, FN, "::fs_scan - path '%S' excluded!\n", path);
  }
  void broken(const FsFindResult& result, const char16_t*) override {
    FS_TRACE(log_, MAX, FN, FS_MSG_DIRECT_BROKEN, result.code);
  }

 private:
  CcLogWrapper* log_ = getCcLogFs();
};

}  // namespace

int32_t fs_scan(FsResultsBase* results, FileFilter* filter, const ResolvedPath& entry, const WalkScope& scope,
                WalkReport* report, const DirectoryHandle* root) {
  DirectVisitor visitor(results, filter, entry);
  DirectTrace trace;
  // The direct walk neither waits out sharing violations nor yields to the CPU throttle.
  DirectoryWalker walker(visitor, trace, WalkRules(), report);
  return walker.walk(entry, root, 0, scope, 0);
}
