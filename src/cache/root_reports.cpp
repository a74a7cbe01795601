// The walk reports of the cached roots and their file fsc_dir.report.
#include "cache/root_reports.h"

#include "sidefiles/root_key.h"
#include "sidefiles/root_report_file.h"

namespace {

// storedOf and walkReportOf copy the path lists whole, without trimming, so the two limits must
// agree; changing one alone stops the compile.
static_assert(WalkReport::KEPT_PATHS == StoredRootReport::KEPT_PATHS,
              "a report keeps the paths a walk keeps");

// A field added to WalkReport reaches the file and comes back only when it is copied both here and
// in walkReportOf.
StoredRootReport storedOf(const WalkReport& report) {
  StoredRootReport stored;
  stored.unlistedDirectories = report.unlistedDirectories;
  stored.longPaths = report.longPaths;
  stored.unlistedPaths = report.unlistedPaths;
  stored.longPathSamples = report.longPathSamples;
  return stored;
}

WalkReport walkReportOf(const StoredRootReport& stored) {
  WalkReport report;
  report.unlistedDirectories = stored.unlistedDirectories;
  report.longPaths = stored.longPaths;
  report.unlistedPaths = stored.unlistedPaths;
  report.longPathSamples = stored.longPathSamples;
  return report;
}

}  // namespace

// The map changes first because writeFile writes the whole map.
void RootReports::store(const char16_t* rootPath, const WalkReport& report, const char16_t* path) {
  reports_[rootKey(rootPath)] = report;
  writeFile(path);
}

// An unknown key returns before writeFile, so the file is left untouched.
bool RootReports::remove(const char16_t* rootPath, const char16_t* path) {
  if (reports_.erase(rootKey(rootPath)) == 0) return false;
  writeFile(path);
  return true;
}

// The pointer leads into the map: a later store for the same key changes the report behind it, and
// remove leaves it dangling.
const WalkReport* RootReports::find(const char16_t* rootPath) const {
  auto found = reports_.find(rootKey(rootPath));
  return found != reports_.end() ? &found->second : nullptr;
}

void RootReports::writeFile(const char16_t* path) const {
  StoredRootReports stored;
  for (const auto& item : reports_) stored.emplace(item.first, storedOf(item.second));
  writeRootReportFile(path, stored);
}

void RootReports::readFile(const char16_t* path) {
  StoredRootReports stored;
  readRootReportFile(path, &stored);
  // The keys were made by rootKey before they were written, so they are used as they are.
  for (const auto& item : stored) reports_[item.first] = walkReportOf(item.second);
}
