// The drive map of the resolver and the test whether a path lies on a drive of wanted media.
#include "host/cputhreshold.h"
#include "host/trace.h"
#include "paths/key_text.h"
#include "paths/path_helper.h"

// Builds a lookup table of drives and uses it to tell whether a path lies on a drive of wanted
// media. buildDriveMap fills the map and the set of file-system names together. isValidPath needs
// both, because it forms its lookup keys by joining parts of the path with each name in the set.
PathHelper::PathHelper() : log_(getCcLogFs()) {}

void PathHelper::buildDriveMap(const DriveList& drives, DriveMap& driveMap, FileSystemSet& fileSystemNames) {
  for (size_t i = 0; i < drives.size(); ++i) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_SMALL == 0) CpuThreshold::doIteration();
    const DriveEntry& drive = drives[i];
    if (!drive.drive()) continue;
    std::u16string fsName = toText(drive.fsName());
    // Drive "C:" with file system "NTFS" is stored under "c:ntfs"; isValidPath must build its keys
    // the same way.
    driveMap.insert(std::make_pair(lowerAscii(toText(drive.drive()) + fsName), drive));
    fileSystemNames.insert(lowerAscii(fsName));
  }
}

bool PathHelper::isValidPath(const DriveMap& driveMap, const FileSystemSet& fileSystemNames,
                             uint32_t mediaMask, const char16_t* path) {
  FS_TRACE(log_, MAX, __FUNCTION__, "PathHelper::isValidPath - looking for: '%S', drive type: %d\n", path,
           static_cast<int>(mediaMask));
  if (mediaMask == 0) {
    FS_TRACE(log_, MAX, __FUNCTION__, "PathHelper::isValidPath - media not valid!\n");
    return false;
  }
  if (!path || fileSystemNames.empty()) return false;
  const std::u16string lowerPath = lowerAscii(path);
  for (const std::u16string& fsName : fileSystemNames) {
    CpuThreshold::doIteration();
    // Prefixes run from longest to shortest: "c:\a" with "ntfs" tries "c:\antfs", "c:\ntfs" and
    // then "c:ntfs".
    for (size_t length = lowerPath.size(); length > 0; --length) {
      DriveMap::const_iterator hit = driveMap.find(lowerPath.substr(0, length) + fsName);
      if (hit == driveMap.end()) continue;
      // The first drive found decides; with unwanted media the search ends without trying shorter
      // prefixes or other file systems.
      if ((hit->second.type & mediaMask) == 0) return false;
      FS_TRACE(log_, MAX, __FUNCTION__,
               "PathHelper::isValidPath - FOUND: '%S' with fs name: '%S' of type: %d\n", lowerPath.c_str(),
               fsName.c_str(), static_cast<int>(hit->second.type));
      return true;
    }
  }
  return false;
}
