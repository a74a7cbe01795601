// ResolvedPath: a path entry together with the drive it lies on, the unit of work of the scans.
#pragma once

#include <vector>

#include "paths/drive_entry.h"
#include "paths/path_item.h"

// path: the path text with its recursive flag; drive: the drive the path lies on, or the empty
// DriveEntry (no texts, type 0) for a path that could not be resolved. Lists own their copies.
struct ResolvedPath {
  ResolvedPath() {}
  ResolvedPath(const PathItem& path, const DriveEntry& drive) : path(path), drive(drive) {}

  PathItem path;
  DriveEntry drive;
};

typedef std::vector<ResolvedPath> ResolvedPathList;
