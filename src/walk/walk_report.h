// What a walk of the file system could not see: directories whose listing failed (they could
// not be opened, were not the directory listed any more, or their listing broke off part-way),
// entries whose paths would pass the platform's 259 units, which are left out, and files listed
// as regular files whose checksums, when the walk reads them, could not be computed (their rows
// hold "not computed"). A walk notes each one; the counts are exact and the first KEPT_PATHS paths
// of each kind are kept, so that a user can be told where to look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WalkReport {
  // Paths kept per kind: enough to point at the trouble without carrying a long list around.
  static constexpr size_t KEPT_PATHS = 5;

  uint32_t unlistedDirectories = 0;           // directories whose entries are missing in part or whole
  uint32_t longPaths = 0;                     // entries left out for the length of their path
  uint32_t uncheckedFiles = 0;                // files without the checksums that were asked for
  std::vector<std::u16string> unlistedPaths;  // the first KEPT_PATHS of them, in Windows form
  std::vector<std::u16string> longPathSamples;
  std::vector<std::u16string> uncheckedSamples;

  // A directory (its path, without a trailing "\*") whose listing failed.
  void noteUnlisted(const char16_t* directory);
  // An entry left out: directory prefix (ending with a backslash) and name, or, for a directory
  // whose own path leaves no room for its entries, its listing pattern as the whole path.
  void noteLongPath(const char16_t* prefix, const char16_t* name);
  // A file (directory prefix ending with a backslash, and name) whose checksums were not computed.
  void noteUnchecked(const char16_t* prefix, const char16_t* name);
  // Adds the counts and keeps other's paths while there is room.
  void add(const WalkReport& other);
  void clear() { *this = WalkReport(); }
  bool empty() const { return unlistedDirectories == 0 && longPaths == 0 && uncheckedFiles == 0; }
};
