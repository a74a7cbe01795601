// The list matcher: whether a path falls under a list of path entries, and which drive of the
// kept and dropped drive lists a path belongs to.
#include "base/text_basic.h"
#include "base/text_compare.h"
#include "base/wildcard.h"
#include "paths/path_helper.h"

bool PathHelper::matchPathList(const char16_t* path, const PathList& list, NameRule names,
                               bool recursiveOnly) {
  if (!path) return false;
  for (const PathItem& entry : list) {
    if (!entry.text()) continue;
    if (recursiveOnly && !entry.flag()) continue;
    if (matchPathPattern(entry.text(), path, recursiveOnly || entry.flag(), names)) return true;
  }
  return false;
}

int PathHelper::longestMatchIndex(const char16_t* path, const PathList& list, NameRule names) {
  if (!path) return -1;
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const char16_t* text = list[i].text();
    if (!text || !matchPathPattern(text, path, list[i].flag(), names)) continue;
    size_t length = textLength(text);
    if (best < 0 || length > bestLength) {
      best = static_cast<int>(i);
      bestLength = length;
    }
  }
  return best;
}

bool PathHelper::acceptResolvedPath(const char16_t* path, const PathList& keptDrivePaths,
                                    const PathList& droppedDrivePaths) {
  // Drive texts, compared exactly.
  int dropped = longestMatchIndex(path, droppedDrivePaths, NameRule::exact());
  if (dropped < 0) return true;
  int kept = longestMatchIndex(path, keptDrivePaths, NameRule::exact());
  if (kept < 0) return false;
  return textLength(droppedDrivePaths[dropped].text()) <= textLength(keptDrivePaths[kept].text());
}

// Only the first length units of each drive text are compared, so "C:" also finds a drive text
// that goes on after the colon. A prefix not ending in ':' gives -1.
int PathHelper::findDriveIndex(const DriveList& drives, const char16_t* prefix, bool caseSensitive) {
  size_t length = textLength(prefix);
  if (length == 0 || prefix[length - 1] != u':') return -1;
  for (size_t i = 0; i < drives.size(); ++i) {
    const char16_t* drive = drives[i].drive();
    if (!drive || textLength(drive) < length) continue;
    if (compareN(drive, prefix, length, caseSensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}
