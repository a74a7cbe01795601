// The fixed costs of a warm query, measured in one process over the folder of a cache that fscan
// built: the integrity check of the tables' files read from disk (as a cache was opened before),
// the opening of both tables (their files mapped, headers and position entries checked, indexes
// opened), the integrity check over the bytes the open tables map (as a cache is opened now),
// and the closing of the tables. Each phase is the best of RUNS runs, in milliseconds.
// Usage: bench_fixedcost --cache DIR [--runs N] [--threads N]
//   DIR: the folder that holds fsc_dir.dat and fsc_fil.dat (fscan's --cache-dir plus __root).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "sidefiles/cache_file_names.h"
#include "sidefiles/integrity_record.h"
#include "store/fs_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Phases {
  double diskCheck = 1e30, open = 1e30, viewCheck = 1e30, close = 1e30;
};

struct OpenTables {
  std::unique_ptr<TableFiles> files[2];
  std::unique_ptr<FS_Table> tables[2];
};

bool openBoth(const std::u16string& folder, OpenTables* open) {
  const char16_t* names[2] = {u"fsc_fil", u"fsc_dir"};
  for (int i = 0; i < 2; ++i) {
    open->files[i] = TableFiles::make(names[i], folder.c_str(), /*compressed=*/true);
    if (!open->files[i] || FS_Table::open(*open->files[i], &open->tables[i]) != TableStatus::Ok) return false;
  }
  return true;
}

// One run of every phase; false when a phase fails (the folder holds no whole cache).
bool runOnce(const std::u16string& folder, unsigned threads, Phases* best) {
  std::vector<std::u16string> names = tableFileNames(u"fsc_dir", u"fsc_fil");
  std::u16string record = folder + u"\\fsc_dir" + INTEGRITY_RECORD_SUFFIX;
  Clock::time_point start = Clock::now();
  if (verifyIntegrityRecord(folder, names, record, threads) != IntegrityVerdict::Whole) return false;
  best->diskCheck = std::min(best->diskCheck, msSince(start));
  OpenTables open;
  start = Clock::now();
  if (!openBoth(folder, &open)) return false;
  best->open = std::min(best->open, msSince(start));
  start = Clock::now();
  std::vector<MappedTableFile> held;
  for (std::unique_ptr<FS_Table>& table : open.tables) table->mappedFiles(&held);
  if (verifyIntegrityRecord(folder, names, record, threads, held) != IntegrityVerdict::Whole) return false;
  best->viewCheck = std::min(best->viewCheck, msSince(start));
  start = Clock::now();
  for (std::unique_ptr<FS_Table>& table : open.tables) table.reset();
  best->close = std::min(best->close, msSince(start));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cache;
  int runs = 20;
  unsigned threads = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cache")) cache = argv[i + 1];
    if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--threads")) threads = unsigned(std::atoi(argv[i + 1]));
  }
  std::u16string folder;
  if (cache.empty() || runs < 1 || !windowsFormPath(cache, &folder)) {
    std::fprintf(stderr, "usage: bench_fixedcost --cache DIR [--runs N] [--threads N]\n");
    return 2;
  }
  Phases best;
  for (int run = 0; run < runs; ++run) {
    if (!runOnce(folder, threads, &best)) {
      std::fprintf(stderr, "bench_fixedcost: %s holds no whole cache\n", cache.c_str());
      return 1;
    }
  }
  std::printf("integrity check read from disk (%u threads): %.3f ms\n", threads, best.diskCheck);
  std::printf("tables opened: %.3f ms\n", best.open);
  std::printf("integrity check over the tables' views (%u threads): %.3f ms\n", threads, best.viewCheck);
  std::printf("tables closed: %.3f ms\n", best.close);
  std::printf("open, check and close, before: %.3f ms, now: %.3f ms\n",
              best.diskCheck + best.open + best.close, best.open + best.viewCheck + best.close);
  return 0;
}
