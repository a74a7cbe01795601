// The walk reports of the cached roots: what the build of each root could not see (directories
// it could not list, paths too long to keep), kept beside the tables so that an answer from the
// cache says what the answer of the scan said. A root is served from the cache only while its
// report is known (a lost or damaged record rebuilds the root). Reports are kept per root key
// (sidefiles/root_key.h) and stored in fsc_dir.report (sidefiles/root_report_file.h, which says
// what is kept of each: the counts of unlisted directories and long paths, and their first paths).
#pragma once

#include <map>
#include <string>

#include "walk/walk_report.h"

class RootReports {
 public:
  // Stores report as the one of rootPath's key and rewrites the file at path (writeFile).
  void store(const char16_t* rootPath, const WalkReport& report, const char16_t* path);
  // Drops the report of rootPath's key and rewrites the file at path; false when there was none.
  bool remove(const char16_t* rootPath, const char16_t* path);
  // The report stored for rootPath's key; null when there is none.
  const WalkReport* find(const char16_t* rootPath) const;
  // Writes every report to path in key order, replacing the file; nothing when it cannot be
  // opened (the roots are then rebuilt by the next process).
  void writeFile(const char16_t* path) const;
  // Reads the file at path into the map, keeping what is there (a key read replaces its
  // report); a missing file changes nothing; a damaged one is read as described above.
  void readFile(const char16_t* path);

  const std::map<std::string, WalkReport>& reports() const { return reports_; }

 private:
  std::map<std::string, WalkReport> reports_;
};
