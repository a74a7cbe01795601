// The walk reports of the cached roots: what the build of each root could not see (directories
// it could not list, paths too long to keep), kept beside the tables so that an answer from the
// cache says what the answer of the scan said. A root is served from the cache only while its
// report is known (a lost or damaged record rebuilds the root). Reports are kept per root key
// (ExcludeFingerprints::rootKey) and stored in fsc_dir.report:
//
//   per record, in ascending byte order of the keys, until the end of the file:
//     size      u32           N: bytes of the record after this field, the CRC included
//     key       u32 + bytes   key length L (below 260) and the root key, no terminator
//     unlisted  u32           directories that could not be listed
//     long      u32           paths left out for their length
//     kept      u8 + u8       paths kept of each kind (at most 5 each), unlisted ones first
//     paths     per kept path: u16 unit count M (at most 1024) and M UTF-16 units
//     crc       u32           CRC-32 of the N - 4 bytes before it
//   every number little-endian.
//
// The file is outside input: a record cut short, a size or count out of bounds or a CRC that
// does not match ends the reading; the whole records before it are kept, and the roots whose
// records are lost are rebuilt.
#pragma once

#include <map>
#include <string>

#include "walk/walk_report.h"

class RootReports {
 public:
  // Stores report as the one of rootPath's key and rewrites the file at path (writeFile).
  void store(const char16_t* rootPath, const WalkReport& report, const char16_t* path);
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
