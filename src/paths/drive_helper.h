// DriveHelper: lists the machine's logical drives and prunes that list for a query.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paths/drive_entry.h"
#include "paths/path_item.h"

class CcLogWrapper;

typedef std::vector<PathItem> PathList;        // path entries; the flag is the recursive flag
typedef std::vector<std::u16string> TextList;  // plain wide texts, such as file-system names

class DriveHelper {
 public:
  // Takes the host's file-scanner logger.
  DriveHelper();

  // Appends one entry per logical drive whose media type bit is in mediaMask, in the platform's
  // order: the root without its trailing backslash, the volume's file-system name ("Unknown"
  // when the volume answers nothing) and the media bit. False only when the buffer for the
  // drive names cannot be allocated (the list is then unchanged); true also without drives.
  bool buildDriveList(DriveList& list, uint32_t mediaMask);

  // Appends to kept a copy of every entry of drives that survives the pruning, in order. An
  // entry is pruned when fileSystemIncludes is not empty and does not name its file system, or
  // when fileSystemExcludes names it (names compared without regard to case); or when an entry
  // of excludeSpecs, less one ending of "/*", "/", "\*" or "\", matches the drive as a path
  // pattern (sub-paths matching for recursive entries, in the caseSensitive mode). The latter
  // sets excludedByPath on the entry of drives.
  void fileSystemDriveListPruning(DriveList& drives, DriveList& kept, const TextList& fileSystemIncludes,
                                  const TextList& fileSystemExcludes, bool caseSensitive,
                                  const PathList& excludeSpecs);

 private:
  bool excludedByFileSystem(const DriveEntry& drive, const TextList& includes, const TextList& excludes);

  CcLogWrapper* log_;
};

// The exclude text that the pruning matches a drive against: the text less one ending, "/*" if
// it ends so, else "/", else "\*", else "\".
std::u16string driveExcludePattern(const char16_t* excludeText);
