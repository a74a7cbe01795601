// The root accumulator: merges nested roots per media type and file system, and duplicate
// paths on several drive entries, so that no tree is scanned twice.
#include <algorithm>
#include <cstddef>
#include <string>

#include "base/text_basic.h"
#include "host/cputhreshold.h"
#include "paths/path_lists.h"

namespace {

bool sameText(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  return std::char_traits<char16_t>::compare(a, b, textLength(a) + 1) == 0;
}

// The same path under the name rule of both entries' drives.
bool samePath(const ResolvedPath& a, const ResolvedPath& b) {
  const char16_t* ta = a.path.text();
  const char16_t* tb = b.path.text();
  if (!ta || !tb) return ta == tb;
  return a.drive.names == b.drive.names && sameName(a.drive.names, ta, tb);
}

// Nested: same media type and file system, neither drive excluded by path, and the texts agree
// over the shorter one's length (no separator check: C:\A and C:\AB are related).
bool related(const ResolvedPath& a, const ResolvedPath& b) {
  if (a.drive.type != b.drive.type || !sameText(a.drive.fsName(), b.drive.fsName())) return false;
  if (a.drive.excludedByPath || b.drive.excludedByPath) return false;
  const char16_t* ta = a.path.text();
  const char16_t* tb = b.path.text();
  if (!ta || !tb) return false;
  size_t shorter = std::min(textLength(ta), textLength(tb));
  return a.drive.names == b.drive.names && sameNameN(a.drive.names, ta, tb, shorter);
}

// Which of two related entries goes: 1 the later (j), 0 the earlier (i), -1 neither.
int mergeVictim(const ResolvedPath& i, const ResolvedPath& j, bool merge) {
  size_t li = textLength(i.path.text());
  size_t lj = textLength(j.path.text());
  if (merge) return li < lj ? 1 : 0;
  // Without merging, a root covers a longer one only when it is recursive; equal paths with
  // equal flags are duplicates.
  if (li < lj) return i.path.flag() ? 1 : -1;
  if (lj < li) return j.path.flag() ? 0 : -1;
  return i.path.flag() == j.path.flag() || j.path.flag() ? 0 : 1;
}

void nestingPass(ResolvedPathList& list, bool merge) {
  size_t i = 0;
  while (i < list.size()) {
    CpuThreshold::doIteration();
    bool removedI = false;
    size_t j = i + 1;
    while (j < list.size()) {
      int victim = related(list[i], list[j]) ? mergeVictim(list[i], list[j], merge) : -1;
      if (victim == 1) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      } else if (victim == 0) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removedI = true;
        break;
      } else {
        ++j;
      }
    }
    if (!removedI) ++i;
  }
}

void drivePass(ResolvedPathList& list) {
  size_t i = 0;
  while (i < list.size()) {
    CpuThreshold::doIteration();
    bool removedI = false;
    size_t j = i + 1;
    while (j < list.size()) {
      if (list[i].drive.type != list[j].drive.type || !samePath(list[i], list[j])) {
        ++j;
      } else if (textLength(list[j].drive.drive()) < textLength(list[i].drive.drive())) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removedI = true;
        break;
      }
    }
    if (!removedI) ++i;
  }
}

}  // namespace

void pathDriveAccumulator(const ResolvedPathList& in, ResolvedPathList& out, bool merge) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (i % CpuThreshold::CPU_THROTTLE_ITERATION_FACTOR_SMALL == 0) CpuThreshold::doIteration();
    out.push_back(in[i]);
  }
  nestingPass(out, merge);
  drivePass(out);
}
