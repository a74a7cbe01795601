// The exclusion fingerprints of the cached roots and the paths fingerprint of a query.
//
// A cached root is reused only while the exclusions below it are those it was built with. Its
// fingerprint is the MD5 digest of the concatenation of its exclude paths in list order, each in
// the narrow code page (at most 259 bytes) with every backslash turned into a forward slash; an
// empty list gives 16 zero bytes. Fingerprints are kept per root key (sidefiles/root_key.h: the root
// path in the narrow code page, at most 259 bytes, less one trailing slash or backslash) and
// stored in ex_hash:
//
//   per valid entry, in ascending byte order of the keys, until the end of the file:
//     length  u32 little-endian   key length L in bytes
//     key     L bytes             the root key, no terminator
//     digest  16 bytes            the root's exclusion fingerprint
//
// The ex_hash file is outside input: a record cut short ends the reading, and a length field of
// 260 or more (a key that would not fit the 260-byte key buffer with its terminator) ends it too;
// the whole records before either are kept, the rest of the file is ignored and is replaced at the
// next update. Narrow forms longer than 259 bytes are cut after the last whole character that
// fits (sidefiles/fingerprint_text.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "paths/drive_helper.h"

class ExcludeFingerprints {
 public:
  struct Entry {
    uint8_t digest[16] = {};
    bool valid = false;
  };

  // True when the fingerprint of excludes equals the one stored for rootPath's key. A key
  // without a stored fingerprint (an entry is made for it, empty and not valid) never compares
  // equal, whatever the list: a lost ex_hash record must not let a tree built with exclusions
  // answer a query without them.
  // ownerName fills the first "%s" of the traces (the cache object's name; null: empty).
  bool compare(const PathList& excludes, const char16_t* rootPath, const char* ownerName);
  // Stores the fingerprint of excludes for rootPath's key (valid) and rewrites exHashPath
  // (writeFile); a file that cannot be written leaves the map updated all the same.
  void update(const PathList& excludes, const char16_t* rootPath, const char16_t* exHashPath,
              const char* ownerName);
  // Writes every valid entry to exHashPath in key order, replacing the file; silently nothing
  // when it cannot be opened. Write errors are not reported (a file cut short is read up to its
  // last whole record).
  void writeFile(const char16_t* exHashPath, const char* ownerName);
  // Reads exHashPath into the map, keeping what is there (a key read sets that entry's digest
  // and valid flag); a missing file changes nothing; a damaged one is read as described above.
  void readFile(const char16_t* exHashPath);

  // The fingerprint of an exclude list into digest (16 zero bytes for an empty list). Traces each
  // path; throttle calls CpuThreshold::doIteration per path and names the traces
  // "compareMd5OfExclude", without it they are named "updateMd5OfExclude".
  static void digestOf(const PathList& excludes, const char16_t* rootPath, const char* ownerName,
                       bool throttle, uint8_t digest[16]);

  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  std::map<std::string, Entry> entries_;
};

// The paths fingerprint of a query: the 32 lower-case hex digits of the MD5 over each include
// path in the narrow code page (at most 259 bytes), the 9 bytes "**BREAK**" and each exclude
// path likewise; the empty text when an include path begins, without regard to case, with
// "$remote::", "$all::" or "$other::".
std::string getMd5OfPaths(const PathList& includes, const PathList& excludes, const char* ownerName);

// The 32 lower-case hex digits of a digest.
std::string digestText(const uint8_t digest[16]);
