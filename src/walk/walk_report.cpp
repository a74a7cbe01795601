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

namespace {

void keepJoined(std::vector<std::u16string>& kept, const char16_t* prefix, const char16_t* name) {
  if (kept.size() >= WalkReport::KEPT_PATHS) return;
  std::u16string path(prefix != nullptr ? prefix : u"");
  if (name != nullptr) path += name;
  kept.push_back(path);
}

}  // namespace

void WalkReport::noteLongPath(const char16_t* prefix, const char16_t* name) {
  countOne(longPaths);
  keepJoined(longPathSamples, prefix, name);
}

void WalkReport::noteUnchecked(const char16_t* prefix, const char16_t* name) {
  countOne(uncheckedFiles);
  keepJoined(uncheckedSamples, prefix, name);
}

void WalkReport::add(const WalkReport& other) {
  countOne(unlistedDirectories, other.unlistedDirectories);
  countOne(longPaths, other.longPaths);
  countOne(uncheckedFiles, other.uncheckedFiles);
  for (const std::u16string& path : other.unlistedPaths) keep(unlistedPaths, path);
  for (const std::u16string& path : other.longPathSamples) keep(longPathSamples, path);
  for (const std::u16string& path : other.uncheckedSamples) keep(uncheckedSamples, path);
}
