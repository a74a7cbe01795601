// The walk report: counts and the first few paths of what a walk could not see.
#include "walk/walk_report.h"

#include <limits>

namespace {

// Counts stop at the largest value instead of wrapping to a small one.
void countOne(uint32_t& count, uint32_t more = 1) {
  uint32_t room = std::numeric_limits<uint32_t>::max() - count;
  count += more < room ? more : room;
}

void keep(std::vector<std::u16string>& kept, const std::u16string& path) {
  if (kept.size() < WalkReport::KEPT_PATHS) kept.push_back(path);
}

}  // namespace

void WalkReport::noteUnlisted(const char16_t* directory) {
  countOne(unlistedDirectories);
  keep(unlistedPaths, directory != nullptr ? directory : u"");
}

void WalkReport::noteLongPath(const char16_t* prefix, const char16_t* name) {
  countOne(longPaths);
  if (longPathSamples.size() >= KEPT_PATHS) return;
  std::u16string path(prefix != nullptr ? prefix : u"");
  if (name != nullptr) path += name;
  longPathSamples.push_back(path);
}

void WalkReport::add(const WalkReport& other) {
  countOne(unlistedDirectories, other.unlistedDirectories);
  countOne(longPaths, other.longPaths);
  for (const std::u16string& path : other.unlistedPaths) keep(unlistedPaths, path);
  for (const std::u16string& path : other.longPathSamples) keep(longPathSamples, path);
}
