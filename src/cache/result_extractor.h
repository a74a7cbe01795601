// Answering a query from the cache: the files rows that meet the query's criteria, whose
// directory lies under an included path and not under an excluded one (and, with the host's
// checksum filter in force, whose checksums it lists), handed to the host's results object.
//
// One of four walks finds the rows:
//   index        criteria that pin an indexed column to one value: that value's hash bucket
//   by directory the included trees hold few of the cache's directories: their files alone
//                (directory_walk.h)
//   parallel     every files row, decoded and tested on a pool of threads and answered in id
//                order on the query thread (parallel_walk.h)
//   one by one   every files row on the query thread: with one thread configured, under a CPU
//                throttle, or when the criteria did not parse before the walk
// Every walk hands its rows to one emitter (result_emitter.h) on the query thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cache/cache_log.h"
#include "cache/cache_options.h"
#include "cache/directory_paths.h"
#include "cache/directory_walk.h"
#include "paths/drive_helper.h"
#include "walk/walk_scope.h"

class CacheFiles;
class CacheSearch;
class CriteriaEvaluator;
class FsResultsBase;
class ResultEmitter;

class ResultExtractor {
 public:
  // The walk an extraction took.
  enum class Walk { None, Index, ByDirectory, Parallel, OneByOne };

  // settings say how many threads the whole table's walk may take, which walk is taken, whether
  // the files table keeps checksums and the host's checksum filter.
  ResultExtractor(const CacheLog& log, CacheFiles& files, CacheSearch& search, const CacheSettings& settings)
      : log_(log),
        files_(files),
        settings_(settings),
        paths_(files, search),
        byDirectory_(files, search, paths_) {}
  ResultExtractor(const ResultExtractor&) = delete;
  ResultExtractor& operator=(const ResultExtractor&) = delete;

  // Hands results the files that meet criteria in directories of scope, within its budget.
  // throttled: the query runs under a throttle text of the host's, and the walk stays on the
  // calling thread, which the host's throttle paces. CACHE_SUCCESS (also when nothing matched or
  // scope has no includes), QUERY_TIMEOUT when the budget ran out (the rows handed over stay
  // handed over), CACHE_INVALID when a file's directory path could not be composed or a record
  // could not be read.
  int32_t extractResults(FsResultsBase* results, const char16_t* criteria, const WalkScope& scope,
                         bool throttled);
  // The walk of the last extraction (None before the first, or when it had no includes).
  Walk lastWalk() const { return lastWalk_; }

  // Extraction by directory is taken while the included trees hold at most this many
  // directories per 1000 files rows of the cache (and at least MIN_DIRECTORIES), measured
  // (bench/walk): below it, finding the trees' directories and files through the indexes costs
  // less than the parallel walk of every row; above it, more.
  static constexpr uint32_t DIRECTORIES_PER_THOUSAND_ROWS = 2;
  static constexpr uint32_t MIN_DIRECTORIES = 64;

 private:
  // The walk for these criteria and includes; Walk::None when finding the included directories
  // met damage.
  Walk chooseWalk(CriteriaEvaluator& evaluator, const PathList& includes, uint32_t threads);
  int32_t walkOneByOne(ResultEmitter& emitter);
  // The one walk through the table's view, chunk by chunk on the query thread, names ruled out
  // from their stored bytes as the pool's threads do; false in *prepared when the view or the
  // criteria do not allow it (nothing was emitted then).
  int32_t walkHere(ResultEmitter& emitter, CriteriaEvaluator& evaluator, bool caseSensitive, bool* prepared);
  int32_t walkByDirectory(ResultEmitter& emitter, CriteriaEvaluator& evaluator, bool caseSensitive);
  // *started is false when no thread could be started (nothing was emitted then).
  int32_t walkInParallel(ResultEmitter& emitter, CriteriaEvaluator& evaluator, bool caseSensitive,
                         uint32_t threads, bool* started);
  void traceDamage();

  const CacheLog& log_;
  CacheFiles& files_;
  const CacheSettings& settings_;
  DirectoryPaths paths_;
  DirectoryWalk byDirectory_;
  Walk lastWalk_ = Walk::None;
};
