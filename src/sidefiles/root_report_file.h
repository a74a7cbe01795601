// fsc_dir.report: the walk reports of a cache's roots, kept beside the tables so that an answer from
// the cache says what the answer of the scan said (what each root's build could not see). This is
// the file's one codec, used by the cache (cache/root_reports.h) and by the read-only survey.
//
//   per record, in ascending byte order of the keys, until the end of the file:
//     size      u32           N: bytes of the record after this field, the CRC included
//     key       u32 + bytes   key length L (below 260) and the root key (root_key.h), no terminator
//     unlisted  u32           directories that could not be listed
//     long      u32           paths left out for their length
//     kept      u8 + u8       paths kept of each kind (at most 5 each), unlisted ones first
//     paths     per kept path: u16 unit count M (at most 1024) and M UTF-16 units
//     crc       u32           CRC-32 of the N - 4 bytes before it
//   every number little-endian.
//
// The file is outside input: a record cut short, a size or count out of bounds or a CRC that
// does not match ends the reading; the whole records before it are kept (the roots whose records
// are lost are rebuilt by the cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What one record keeps of a root's walk report.
struct StoredRootReport {
  // Paths kept per kind.
  static constexpr size_t KEPT_PATHS = 5;

  uint32_t unlistedDirectories = 0;
  uint32_t longPaths = 0;
  std::vector<std::u16string> unlistedPaths;  // at most KEPT_PATHS of each, in Windows form
  std::vector<std::u16string> longPathSamples;
};

// The reports of a file, by root key.
using StoredRootReports = std::map<std::string, StoredRootReport>;

// Reads the file at path into *reports, keeping what is there (a key read replaces its report); a
// missing file (or one the side files' safe open refuses) changes nothing; a damaged one is read as
// described above.
void readRootReportFile(const char16_t* path, StoredRootReports* reports);

// Writes reports to path in key order, replacing the file in one step (side_files.h): at most
// KEPT_PATHS paths of each kind, each at most 1024 units; nothing when it cannot be opened.
void writeRootReportFile(const char16_t* path, const StoredRootReports& reports);
