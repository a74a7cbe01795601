// The settings of a cache object. Its owner chooses CacheOptions (the provider from its
// configuration keys, provider_settings.h; a test or a benchmark by hand); FS_Cache::make settles
// them once, with what the host options say, into the CacheSettings that every part of the
// object keeps as it is: no part reads or clamps a setting again.
#pragma once

#include <cstdint>

#include "host/provider_keys.h"

struct FsChecksumFilter;
struct FsHostOptions;

// The walks of extraction: the one the cache chooses, or one of them always where it applies.
enum class ExtractionWalk {
  Chosen,      // by the share of the cache's directories that the includes select
  WholeTable,  // the walk of every files row
  ByDirectory  // the included directories' files only, whatever their share
};

struct CacheOptions {
  // The threads when nothing is configured (the "threads" key's default: the calling thread
  // alone), and the most a cache takes (more threads only wait for the query thread).
  static constexpr unsigned DEFAULT_THREADS = PROVIDER_THREADS_DEFAULT;
  static constexpr unsigned MAX_THREADS = PROVIDER_THREADS_MAX;

  // Threads that list directories while a root is built or refreshed, hash the integrity
  // record's blocks and walk the files table while a query is answered; 1 works on the query
  // thread alone. The stored files and the answers are the same for any number.
  unsigned threads = DEFAULT_THREADS;
  // A root found only too old is refreshed in place, its rows changed where the disk changed,
  // instead of removed and built again.
  bool refreshInPlace = false;
  // Which walk extraction takes (tests and benchmarks compare them).
  ExtractionWalk walk = ExtractionWalk::Chosen;
};

struct CacheSettings {
  unsigned threads = 1;         // 1 to CacheOptions::MAX_THREADS
  bool refreshInPlace = false;  // never for a cache that keeps checksums
  ExtractionWalk walk = ExtractionWalk::Chosen;
  // The files rows keep their CRC-32, Q32 and MD5 (else "0", 0, 0): the host options ask for a
  // checksum.
  bool checksumsKept = false;
  // The cache also answers roots on remote and other drives (else they are walked directly).
  bool cacheRemoteDrives = false;
  // The host's checksum filter (not owned; null: none), in force while its activity word is
  // not 0.
  const FsChecksumFilter* checksumFilter = nullptr;
  bool compressed = false;    // the table option handed to every table
  bool cacheChecker = false;  // the update marker file is used
};

// The settings of a cache made with options over the host options host (null: none; read here
// only): threads taken into 1..MAX_THREADS, refresh in place off for a cache that keeps
// checksums (its rows cannot tell a changed file of the same size).
CacheSettings settleCacheSettings(const CacheOptions& options, const FsHostOptions* host, bool compressed,
                                  bool cacheChecker);
