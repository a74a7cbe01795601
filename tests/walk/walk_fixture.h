// What the direct-walk tests share: a results object that records every record handed to it,
// and the in-memory machine the walk runs on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/abi/fsresults_object.h"
#include "host/fsresults.h"
#include "paths/drive_helper.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"
#include "walk/fs_build.h"
#include "walk/fs_fileinfo.h"

// One record as the results object saw it during the call.
struct SeenFile {
  const FsFileInfoRecord* record;
  std::u16string directory;
  std::u16string name;
  uint32_t mode;
  uint64_t size;
  uint32_t known;
  int64_t accessTime, creationTime, modificationTime;

  std::u16string path() const { return directory + name; }
};

// Copies what it reads of every record, as a host does during the call.
class RecordingResults {
 public:
  RecordingResults() = default;
  RecordingResults(const RecordingResults&) = delete;
  RecordingResults& operator=(const RecordingResults&) = delete;

  // The results object in the host's layout.
  FsResultsBase* object() { return object_.object(); }

  uint64_t count() const { return files.size(); }
  int addFileInfo(const FsFileInfoRecord* info) {
    files.push_back(SeenFile{info, text(info->directory()), text(info->fileName()), info->storedMode(),
                             info->storedSize(), info->knownBits(), info->storedAccessTime(),
                             info->storedCreationTime(), info->storedModificationTime()});
    return 0;
  }
  int addFile(const char16_t*, const char16_t*, uint64_t, uint32_t, const char16_t*, uint32_t, uint32_t) {
    ++cacheRows;
    return 0;
  }

  // The full paths reported, in order.
  std::vector<std::u16string> paths() const {
    std::vector<std::u16string> out;
    for (const SeenFile& file : files) out.push_back(file.path());
    return out;
  }

  std::vector<SeenFile> files;
  int cacheRows = 0;

 private:
  static std::u16string text(const char16_t* t) { return t ? std::u16string(t) : std::u16string(u"<null>"); }

  FsResultsObject<RecordingResults> object_{this};
};

// Narrow form for failure messages (non-ASCII units as '?').
inline std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 128 ? static_cast<char>(unit) : '?';
  return out;
}

inline size_t linesContaining(const std::string& log, const std::string& part) {
  size_t count = 0, start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if (log.substr(start, end - start).find(part) != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

// A machine with C: fixed NTFS, E: removable FAT32 and N: remote NTFS, installed for the test.
class WalkTest : public ::testing::Test {
 protected:
  WalkTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDrive(u"E:", FS_DRIVE_REMOVABLE, u"FAT32");
    machine_.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
  }

  // A root on drive (such as N:) with the drive's entry as the machine lists it.
  ResolvedPath rootOn(const char16_t* path, bool recursive) {
    DriveList drives;
    DriveHelper().buildDriveList(drives, mdAllDriveGroup);
    std::u16string text(path);
    for (const DriveEntry& drive : drives) {
      if (text.compare(0, 2, drive.drive()) == 0) return ResolvedPath(PathItem(path, recursive), drive);
    }
    return ResolvedPath(PathItem(path, recursive), DriveEntry());
  }

  // fs_build with criteria over the root; the file filter lives for the call.
  // What the walk could not see goes to report_.
  int32_t walk(const ResolvedPath& root, const char16_t* criteria, const PathList& includes = PathList(),
               const PathList& excludes = PathList(), bool caseSensitive = false,
               int32_t budget = 2000000000) {
    std::unique_ptr<FileFilter> filter = makeFileFilter(criteria, caseSensitive);
    if (!filter) return -1;
    ResolvedPath copy = root;
    return fs_build(results_.object(), filter.get(), copy,
                    WalkScope{includes, excludes, caseSensitive, budget, PathRules()}, &report_);
  }

  MemoryMachine machine_;
  RecordingResults results_;
  WalkReport report_;

 private:
  ScopedPlatform scoped_;
};

// Criteria that every file matches.
constexpr const char16_t* EVERY_FILE = u"[SIZE]>=0";
