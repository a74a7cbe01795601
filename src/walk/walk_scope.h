// What one walk of a tree covers: the include and exclude lists that decide which directories'
// files it takes and which subdirectories it leaves out, the case rule they are matched by, and
// its time budget. The cache build, the direct walk and the extraction from the tables each take
// their scope as one value.
#pragma once

#include <cstdint>

#include "paths/drive_helper.h"
#include "paths/path_rules.h"

struct WalkScope {
  // A directory's files are taken when includes is empty or matches it and excludes does not
  // (each entry by its own recursive flag); a subdirectory that a recursive entry of excludes
  // matches is not entered.
  PathList includes;
  PathList excludes;
  // The query's case flag: how the criteria compare file names (the filters).
  bool caseSensitive = false;
  // Milliseconds; not positive: spent before the walk starts.
  int32_t budgetMs = 0;
  // How paths are the same: the lists are matched under the name rule of each path's drive.
  PathRules names;
};

// The walk budget of a host's time-out: a time-out past the signed range (which the tick
// arithmetic would read as already spent) is the longest budget.
inline int32_t walkBudget(uint32_t timeoutMs) {
  return timeoutMs > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(timeoutMs);
}
