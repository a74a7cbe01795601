// Path-list operations of the query driver.
#include "paths/path_lists.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "base/text_basic.h"
#include "base/text_compare.h"
#include "host/cputhreshold.h"

namespace {

// An entry as a set key: null texts apart from every text, then the text and the flag.
typedef std::pair<std::pair<bool, std::u16string>, bool> EntryKey;

EntryKey keyOf(const PathItem& entry) {
  return EntryKey(
      std::make_pair(entry.text() != nullptr, entry.text() ? std::u16string(entry.text()) : std::u16string()),
      entry.flag());
}

}  // namespace

// Each drive becomes a recursive entry, so that matching a path against the list also covers what
// lies below the drive.
void buildPathList(const DriveList& drives, PathList& out) {
  for (const DriveEntry& drive : drives) {
    CpuThreshold::doIteration();
    out.push_back(PathItem(drive.drive(), true));
  }
}

// Entries are subtracted by text and flag, case included: C:\A recursive in b does not remove C:\A
// non-recursive from a. The order of a is kept, and so are its duplicates.
void differencePathList(const PathList& a, const PathList& b, PathList& out) {
  std::set<EntryKey> subtracted;
  for (const PathItem& entry : b) subtracted.insert(keyOf(entry));
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_SMALL == 0) CpuThreshold::doIteration();
    if (subtracted.count(keyOf(a[i])) == 0) out.push_back(a[i]);
  }
}

void extractPathList(const ResolvedPathList& list, uint32_t mediaMask, PathList& out) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_NORMAL == 0) CpuThreshold::doIteration();
    // A drive of type 0 shares no bit with a mask, so its paths are never taken.
    if (list[i].drive.type & mediaMask) out.push_back(list[i].path);
  }
}

void selectDrivePaths(const ResolvedPath& root, const PathList& list, PathList& out) {
  const char16_t* rootText = root.path.text();
  if (!rootText) return;
  const char16_t* colon = std::char_traits<char16_t>::find(rootText, textLength(rootText), u':');
  if (!colon) return;
  // Counts the colon too: for C:\data the prefix is C: with length 2. A root without a colon has
  // returned above and selects nothing.
  size_t prefixLength = static_cast<size_t>(colon - rootText) + 1;
  for (const PathItem& entry : list) {
    // Shorter entries cannot hold the whole prefix, so they are passed over before the comparison.
    if (!entry.text() || textLength(entry.text()) < prefixLength) continue;
    if (compareNoCaseN(entry.text(), rootText, prefixLength) == 0) out.push_back(entry);
  }
}

void fillExclude(const ResolvedPath& root, const ResolvedPathList& list, PathList& out) {
  const char16_t* rootText = root.path.text();
  if (!rootText) return;
  size_t rootLength = textLength(rootText);
  for (const ResolvedPath& entry : list) {
    const char16_t* text = entry.path.text();
    if (!text || textLength(text) <= rootLength || entry.drive.type != root.drive.type) continue;
    if (sameNameN(root.drive.names, text, rootText, rootLength)) out.push_back(entry.path);
  }
}

bool removeDuplicatePaths(PathList& list) {
  size_t before = list.size();
  std::set<EntryKey> seen;
  PathList kept;
  kept.reserve(list.size());
  for (const PathItem& entry : list) {
    // second is true only for the first entry with a given key, so the earliest of several
    // duplicates stays and the order is kept.
    if (seen.insert(keyOf(entry)).second) kept.push_back(entry);
  }
  list.swap(kept);
  // list holds the kept entries after the swap, so a smaller size than before means that
  // duplicates were dropped.
  return list.size() != before;
}

void sortPaths(PathList& list) {
  std::sort(list.begin(), list.end(), [](const PathItem& a, const PathItem& b) {
    // Null texts sort first, and two nulls compare as not less, which std::sort requires of its
    // comparator. The flag takes no part, so entries with equal texts may end in either order.
    if (!a.text() || !b.text()) return !a.text() && b.text();
    return compareText(a.text(), b.text(), true) < 0;
  });
}

bool equalPathLists(const PathList& a, const PathList& b) {
  // Compares entry by entry with PathItem's equality, so flags and order count: the same entries
  // in another order are not equal.
  return a == b;
}

bool equalTextLists(const TextList& a, const TextList& b) {
  return a == b;
}
