// What "fscan status" prints for the caches it surveyed: a few lines for a person, or one JSON
// object for a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cache/cache_survey.h"

// One surveyed cache and what it is for.
struct SurveyedCache {
  std::string kind;  // "plain" (the scans' cache) or "checksums" (that of --checksums)
  CacheSurvey survey;
};

// The text form, for example
//   cache: /home/a/.cache/fscan/__a
//     state: ready
//     on disk: 1.2 MiB in 14 files
//     trees: 1 (3 files, 2 directories)
//       /home/a/docs  3 files, 2 directories, built 5 min ago
// paths in the machine's own form; now is the calendar time the ages are counted from.
std::string statusText(const std::vector<SurveyedCache>& caches, int64_t now);

// The JSON form: {"version": ..., "caches": [{"kind", "folder", "state", ["reason",]
// "bytes_on_disk", "files_on_disk", "trees": [{"path", "built", "age_seconds", "files",
// "directories", "unlisted_directories", "long_paths"}]}]}, with a line break after it. A
// path that is not UTF-8 comes with its bytes in a "_bytes" member (json_text.h).
std::string statusJson(const std::vector<SurveyedCache>& caches, int64_t now);

// Bytes for a person: "512 bytes", "1.5 KiB", "12.3 MiB", "2.0 GiB".
std::string bytesText(uint64_t bytes);

// An age for a person: "12 s", "5 min", "3 h", "2 days".
std::string ageText(int64_t seconds);
