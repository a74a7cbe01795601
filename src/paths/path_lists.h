// The operations that move paths between the query driver's lists: drives to root paths,
// differences, selection by media, drive or position below a root, merging of nested roots,
// duplicates, sorting and equality. Each appends to its output and never empties it first.
#pragma once

#include <cstdint>

#include "paths/drive_helper.h"
#include "paths/resolved_path.h"

// Appends for every drive, in order, a recursive entry with the drive name (such as C:).
void buildPathList(const DriveList& drives, PathList& out);

// Appends every entry of a that has no equal entry in b, in a's order (duplicates in a stay).
void differencePathList(const PathList& a, const PathList& b, PathList& out);

// Appends the path entry of every resolved entry whose media type has a bit in mediaMask.
void extractPathList(const ResolvedPathList& list, uint32_t mediaMask, PathList& out);

// Appends every entry of list that begins with the drive prefix of root (its path up to and
// including the first ':'), compared without regard to case. A root without ':' selects
// nothing.
void selectDrivePaths(const ResolvedPath& root, const PathList& list, PathList& out);

// Appends the path entry of every resolved entry whose path is longer than root's path, begins
// with it (compared under the name rule of root's drive) and whose media type equals root's.
void fillExclude(const ResolvedPath& root, const ResolvedPathList& list, PathList& out);

// Removes every entry equal to an earlier one, keeping the first and the order of the rest.
// True when anything was removed.
bool removeDuplicatePaths(PathList& list);

// Sorts by text, ascending by unsigned UTF-16 unit values, the flag ignored; null texts first.
void sortPaths(PathList& list);

// True when both lists have the same length and equal elements at each position.
bool equalPathLists(const PathList& a, const PathList& b);
bool equalTextLists(const TextList& a, const TextList& b);

// Appends every entry of in to out, then keeps, per media type and file system, only the
// outermost of nested roots (entries on a drive excluded by path are never merged), and for one
// path of one media type only one entry (the one with the longer drive name; the later of equal
// ones). With merge clear, a shorter root absorbs a longer related one only when it is
// recursive, and of two equal paths the recursive one stays.
void pathDriveAccumulator(const ResolvedPathList& in, ResolvedPathList& out, bool merge);
