// The walks of extraction over one cache that a build has left: for each included directory
// given, the whole table's walk on the query thread and on a pool, and the walk by directory,
// each timed (best of the runs, over a cache object made with that walk's settings and opened
// before the first run) with the rows it answered. The crossover of the walk by
// directory and the pool's walk, against the included trees' count of directories, is the
// threshold the extraction chooses its walk by.
// Usage: bench_extraction CACHE_DIR RUNS INCLUDE...   (paths in Windows form; CACHE_DIR is the
// folder that holds fsc_fil.dat)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cache/fs_cache.h"
#include "host/fshostoptions.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "platform/platform.h"

namespace {

// The threads of the pooled walks: fscan's default (the provider left to itself uses one).
constexpr uint32_t POOL_THREADS = 4;

std::u16string wide(const char* text) {
  std::u16string out;
  return currentPlatform().toWide(text, &out) ? out : std::u16string();
}

struct Timed {
  double seconds = 0;
  uint64_t rows = 0;
  int32_t code = 0;
  ResultExtractor::Walk walk = ResultExtractor::Walk::None;
};

Timed timeQuery(const std::u16string& directory, const std::u16string& include, uint32_t threads,
                ExtractionWalk walk, int runs) {
  Timed best;
  FsHostOptions hostOptions;
  CacheSetup setup;
  setup.directoriesTableName = u"fsc_dir";
  setup.filesTableName = u"fsc_fil";
  setup.cacheDirectory = directory.c_str();
  setup.hostOptions = &hostOptions;
  setup.providerName = u"provider_remote_cache";
  setup.options.threads = threads;
  setup.options.walk = walk;
  std::unique_ptr<FS_Cache> made;
  if (FS_Cache::make(setup, &made) != CACHE_SUCCESS || made->lock(10000) != CACHE_SUCCESS ||
      made->create(10000, FS_CACHE_OPEN_ALWAYS) != CACHE_SUCCESS) {
    best.code = CACHE_FAILURE;
    return best;
  }
  FS_Cache& cache = *made;
  for (int run = 0; run < runs; ++run) {
    FsQuery query;
    query.addInclude(include.c_str(), true);
    query.setCriteria(u"[FILENAME]=={\"*.exe\",\"*.dll\"}");
    uint64_t rows = 0;
    FsCallbackResults results([&](const FsResultRow&) { ++rows; });
    auto start = std::chrono::steady_clock::now();
    int32_t code = cache.runQuery(results.object(), query.object(), 600000, 365u * 86400u);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run == 0 || seconds < best.seconds) best.seconds = seconds;
    best.rows = rows;
    best.code = code;
    best.walk = cache.lastExtractionWalk();
  }
  cache.close();
  cache.unlock();
  return best;
}

const char* walkName(ResultExtractor::Walk walk) {
  switch (walk) {
    case ResultExtractor::Walk::Index:
      return "index";
    case ResultExtractor::Walk::ByDirectory:
      return "by-directory";
    case ResultExtractor::Walk::Parallel:
      return "parallel";
    case ResultExtractor::Walk::OneByOne:
      return "one-by-one";
    default:
      return "none";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_extraction CACHE_DIR RUNS INCLUDE...\n");
    return 2;
  }
  std::u16string directory = wide(argv[1]);
  int runs = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::u16string include = wide(argv[i]);
    Timed one = timeQuery(directory, include, 1, ExtractionWalk::WholeTable, runs);
    if (one.code == CACHE_FAILURE) {
      std::fprintf(stderr, "bench_extraction: the cache in %s does not open\n", argv[1]);
      return 1;
    }
    Timed pool = timeQuery(directory, include, POOL_THREADS, ExtractionWalk::WholeTable, runs);
    Timed listed = timeQuery(directory, include, POOL_THREADS, ExtractionWalk::ByDirectory, runs);
    Timed chosen = timeQuery(directory, include, POOL_THREADS, ExtractionWalk::Chosen, runs);
    bool same = one.rows == pool.rows && pool.rows == listed.rows && listed.rows == chosen.rows;
    std::printf(
        "%s: rows %llu%s, one thread %.4f s, %u threads %.4f s, by directory %.4f s (%s), chosen %s %.4f s\n",
        argv[i], static_cast<unsigned long long>(pool.rows), same ? "" : " (ROWS DIFFER)", one.seconds,
        POOL_THREADS, pool.seconds, listed.seconds, walkName(listed.walk), walkName(chosen.walk),
        chosen.seconds);
  }
  return 0;
}
