// The forms of "fscan status".
#include "status_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/version.h"
#include "json_text.h"
#include "path_text.h"
#include "refusal_text.h"
#include "result_writer.h"
#include "scan_summary.h"

namespace {

// Renders surveyed caches as indented text or as one JSON document. statusText and statusJson walk
// the same list, handing each cache to cacheText or cacheJson and each tree to treeLine or
// treeJson; both forms share the path conversion, the completeness test and the age calculation.
// Only the text form escapes for a terminal and leaves out trees in some states. bytesText and
// ageText supply the rounded figures for people, while JSON keeps plain numbers.
std::string machinePathOf(const std::u16string& windowsForm) {
  return printedPath(std::u16string(), windowsForm, /*windowsForm=*/false);
}

// Text of the cache (paths, reasons) as the text form shows it: escaped for a terminal as scan
// shows names there, so that a crafted name cannot send sequences to it.
std::string shown(const std::string& text, bool escape) {
  return escape ? terminalText(text) : text;
}

std::string plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string stateLine(const CacheSurvey& s, bool escape) {
  switch (s.state) {
    case CacheState::Missing:
      return "none yet (the first scan builds it)";
    case CacheState::Ready:
      return "ready";
    case CacheState::InUse:
      return "in use by another process (a scan is running); its trees are not read";
    case CacheState::Interrupted:
      return "interrupted (a process stopped while using it); the next scan builds it again";
    case CacheState::Damaged:
      return "damaged: " + shown(s.reason, escape) + "; the next scan builds it again";
    case CacheState::Refused:
      return "refused: " + shown(printedRefusal(s.reason, /*windowsForm=*/false), escape);
  }
  return "unknown";
}

// A tree whose last build could not read everything carries no time of a build.
bool complete(const CachedTree& tree) {
  return tree.builtAt != 0;
}

// Meaningful only for a complete tree, so callers test complete() first: a builtAt of 0 would
// yield the time since the epoch. A build time ahead of now counts as age 0.
int64_t ageOf(const CachedTree& tree, int64_t now) {
  int64_t age = now - int64_t(tree.builtAt);
  return age < 0 ? 0 : age;
}

std::string treeLine(const CachedTree& tree, int64_t now, bool escape) {
  std::string line = "    " + shown(machinePathOf(tree.path), escape) + "  " +
                     plural(tree.files, "file", "files") + ", " +
                     plural(tree.directories, "directory", "directories") + ", " +
                     (complete(tree) ? "built " + builtAgoText(ageOf(tree, now))
                                     : std::string("not complete (the next scan builds it again)"));
  // The two problem counts appear only when they are not zero, which keeps the line of a fully
  // read tree short.
  if (tree.unlistedDirectories > 0)
    line += ", " + plural(tree.unlistedDirectories, "directory", "directories") + " not listed";
  if (tree.longPaths > 0) line += ", " + plural(tree.longPaths, "path", "paths") + " too long";
  return line + "\n";
}

std::string cacheText(const SurveyedCache& cache, int64_t now, bool escape) {
  const CacheSurvey& s = cache.survey;
  std::string text = (cache.kind == "checksums" ? "checksum cache: " : "cache: ") +
                     shown(machinePathOf(s.folder), escape) + "\n";
  text += "  state: " + stateLine(s, escape) + "\n";
  // Left out only when the cache is missing and no file was found; files on disk are reported even
  // for a cache whose state is Missing.
  if (s.state != CacheState::Missing || s.filesOnDisk > 0)
    text += "  on disk: " + bytesText(s.bytesOnDisk) + " in " + plural(s.filesOnDisk, "file", "files") + "\n";
  // Trees are listed for ready and interrupted caches alone; for the other states the text ends
  // here, so no "trees: 0" line suggests an empty cache.
  if (s.state != CacheState::Ready && s.state != CacheState::Interrupted) return text;
  uint64_t files = 0, directories = 0;
  for (const CachedTree& tree : s.trees) {
    if (tree.nested) continue;  // its rows are counted in the tree that holds it
    files += tree.files;
    directories += tree.directories;
  }
  // The tree count includes nested trees while the sums skip them: a tree of 5 files holding a
  // nested one of 2 gives 2 trees and 5 files, not 7.
  text += "  trees: " + std::to_string(s.trees.size()) + " (" + plural(files, "file", "files") + ", " +
          plural(directories, "directory", "directories") + ")\n";
  for (const CachedTree& tree : s.trees) text += treeLine(tree, now, escape);
  return text;
}

nlohmann::ordered_json treeJson(const CachedTree& tree, int64_t now) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  setJsonText(&object, "path", machinePathOf(tree.path));
  object["built"] = tree.builtAt;
  object["complete"] = complete(tree);
  object["nested"] = tree.nested;
  // The key is present either way, with null for an incomplete tree, so a script can tell an
  // unknown age from an age of 0.
  if (complete(tree))
    object["age_seconds"] = ageOf(tree, now);
  else
    object["age_seconds"] = nullptr;
  object["files"] = tree.files;
  object["directories"] = tree.directories;
  object["unlisted_directories"] = tree.unlistedDirectories;
  object["long_paths"] = tree.longPaths;
  return object;
}

// Unlike the text form, this writes the "trees" array for every state, from whatever the survey
// holds. ordered_json keeps the keys in the order they are set here.
nlohmann::ordered_json cacheJson(const SurveyedCache& cache, int64_t now) {
  const CacheSurvey& s = cache.survey;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["kind"] = cache.kind;
  setJsonText(&object, "folder", machinePathOf(s.folder));
  object["state"] = cacheStateName(s.state);
  // Depends on the reason being non-empty, not on the state; only a refusal is reworded by
  // printedRefusal, and other reasons pass unchanged.
  if (!s.reason.empty())
    setJsonText(&object, "reason",
                s.state == CacheState::Refused ? printedRefusal(s.reason, /*windowsForm=*/false) : s.reason);
  object["bytes_on_disk"] = s.bytesOnDisk;
  object["files_on_disk"] = s.filesOnDisk;
  nlohmann::ordered_json trees = nlohmann::ordered_json::array();
  for (const CachedTree& tree : s.trees) trees.push_back(treeJson(tree, now));
  object["trees"] = trees;
  return object;
}

}  // namespace

std::string statusText(const std::vector<SurveyedCache>& caches, int64_t now, bool escape) {
  std::string text;
  for (const SurveyedCache& cache : caches) text += cacheText(cache, now, escape);
  return text;
}

std::string statusJson(const std::vector<SurveyedCache>& caches, int64_t now) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  document["version"] = fsVersionText();
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const SurveyedCache& cache : caches) list.push_back(cacheJson(cache, now));
  document["caches"] = list;
  // Indents by 2 and leaves non-ASCII characters as UTF-8. With the replace handler, invalid UTF-8
  // in a string becomes U+FFFD; the default handler would throw and lose the whole report.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Below 1024 the count is exact; from there one decimal is shown, so 1536 gives "1.5 KiB".
std::string bytesText(uint64_t bytes) {
  if (bytes < 1024) return plural(bytes, "byte", "bytes");
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = double(bytes) / 1024;
  size_t unit = 0;
  // Stops at the last unit, so the index stays inside the array and huge sizes simply grow: 5 PiB
  // prints as "5120.0 TiB".
  while (value >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

// Each division rounds down, so 119 seconds is "1 min". Hours run up to two days, which keeps
// "days" plural: 172799 seconds is "47 h" and 172800 is "2 days".
std::string ageText(int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min";
  if (seconds < 2 * 86400) return std::to_string(seconds / 3600) + " h";
  return std::to_string(seconds / 86400) + " days";
}
