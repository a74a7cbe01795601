// Benchmark of the record store against SQLite: inserts of file rows with the files table's
// schema and three indexes, indexed lookups by PATHID, a full walk with a pattern-list criteria,
// and bytes on disk per row; read-only phases take the best of three runs.
// Usage: bench_store --dir DIR [--rows N] [--lookups N]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "criteria/criteria_evaluator.h"
#include "record/cache_schema.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store/index_scan.h"

namespace {

// Files per directory of the generated tree: PATHID = row / FILES_PER_DIR.
const uint32_t FILES_PER_DIR = 20;
// makeRow picks by h % 8, so every entry is about equally likely; ".dll" and ".exe" are the two
// that PATTERN_CRITERIA selects.
const char* const EXTENSIONS_LIST[] = {".dll", ".exe", ".txt", ".h", ".cpp", ".png", ".json", ".xml"};

// One generated file row, kept in narrow text so that both engines start from the same data.
// SQLite binds these strings directly, while the store's insert loop widens them first.
struct Row {
  std::string name, shortName, md5;
  int32_t attr, pathId, crc, q32;
  int64_t size;
};

// Scrambles the bits of x without any state, so the same i gives the same row and the same lookup
// key in both engines. Zero maps to zero, which is why makeRow passes i + 1.
uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

// Row i of the generated data: names of 8 to 20 characters, one extension in eight a .dll.
Row makeRow(uint32_t i) {
  Row r;
  uint32_t h = mix(i + 1);
  char base[32];
  // Every 97th row starts with "setup" and so meets the third pattern whatever its extension. The
  // longest text, "setup" with 8 hex digits, "_" and 3 digits, is 17 characters and fits base.
  std::snprintf(base, sizeof(base), "%s%x_%u", i % 97 == 0 ? "setup" : "f", h, i % 1000);
  r.name = std::string(base) + EXTENSIONS_LIST[h % 8];
  // An 8.3-like short name: for h = 0x1a2b3c48 and i = 12 the name "f1a2b3c48_12.dll" gives
  // "F1A2B3C4.DLL". Longer extensions are cut to four characters, ".json" to ".JSO".
  r.shortName = r.name.substr(0, 8);
  for (char& c : r.shortName) c = char(std::toupper(static_cast<unsigned char>(c)));
  r.shortName += std::string(EXTENSIONS_LIST[h % 8]).substr(0, 4);
  for (char& c : r.shortName) c = char(std::toupper(static_cast<unsigned char>(c)));
  r.md5 = "0";
  r.attr = 0x2092;
  // Rows 0 to 19 get PATHID 0, rows 20 to 39 get PATHID 1, so the rows of one directory are
  // inserted next to each other.
  r.pathId = int32_t(i / FILES_PER_DIR);
  r.crc = int32_t(h);
  r.q32 = 0;
  r.size = int64_t(h % 5000000);
  return r;
}

// Widens each char by itself, which is right for ASCII only; the generated names are ASCII.
std::u16string wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Adds up the lengths of the files in dir whose names start with prefix, so an engine's side files
// count along with its main file.
uint64_t bytesOnDisk(const std::filesystem::path& dir, const std::string& prefix) {
  uint64_t total = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) total += e.file_size();
  return total;
}

// What one engine's run measured. Rates are per second; the fields marked as store only stay zero
// for SQLite.
struct Result {
  double insertRate = 0, lookupRate = 0, walkRate = 0, bytesPerRow = 0;
  // Taken from both engines and compared at the end of main: a difference means that they did not
  // answer the same question.
  uint64_t lookupRows = 0, walkMatches = 0;
  // Store only: the parts of a lookup and of the walk, timed alone.
  double lookupStageSeconds[3] = {0, 0, 0};           // chain; index scan; + reads of its matches
  // Seconds per single evaluation, unlike the stage and walk times, which are totals over all
  // lookups or all rows.
  double lookupEvalSeconds = 0, walkEvalSeconds = 0;  // one criteria evaluation
  // walkReadSeconds includes the id walk, so printParts subtracts walkIdSeconds to get the reads
  // alone.
  double walkIdSeconds = 0, walkReadSeconds = 0;
  uint64_t candidates = 0, keptCandidates = 0;
};

// Read-only phases run this many times; the fastest run counts (the machine is shared).
const int ROUNDS = 3;

// The shortest time of ROUNDS runs of body.
template <typename Body>
double bestOf(Body body) {
  double best = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    auto a = std::chrono::steady_clock::now();
    // body runs once per round, so it must set its own counters back to zero, or they would add up
    // over the rounds.
    body();
    double s = seconds(a, std::chrono::steady_clock::now());
    if (round == 0 || s < best) best = s;
  }
  return best;
}

// Must select the same rows as the LIKE terms in runSqlite, because main compares the two match
// counts.
const char16_t* const PATTERN_CRITERIA = u"[FILENAME]=={\"*.dll\",\"*.exe\",\"setup*\"}";

// Runs every phase on one table: inserts, lookups, the parts of a lookup, the pattern walk and its
// parts, then the size on disk. The later phases read the rows that the insert phase left.
Result runStore(const std::filesystem::path& dir, uint32_t rows, uint32_t lookups) {
  Result res;
  // Builds the Windows form of dir, which has to be absolute: "/tmp/b/store" becomes
  // "C:\tmp\b\store\".
  std::string text = "C:" + dir.string() + "/";
  std::u16string win = wide(text);
  for (char16_t& c : win)
    if (c == u'/') c = u'\\';
  std::unique_ptr<TableFiles> files = TableFiles::make(u"fsc_fil", win.c_str(), true);
  FieldList schema;
  addCacheColumns(schema, FILE_COLUMNS);
  std::unique_ptr<FS_Table> table;
  // The indexes are made before the first row, so the insert rate includes keeping all three up to
  // date, as it does for SQLite.
  if (!files || FS_Table::create(*files, schema, &table) != TableStatus::Ok ||
      !table->createIndex(u"fsc_fil_FILENAME", u"FILENAME") ||
      !table->createIndex(u"fsc_fil_SHORTFILENAME", u"SHORTFILENAME") ||
      !table->createIndex(u"fsc_fil_PATHID", u"PATHID")) {
    std::fprintf(stderr, "store: cannot create the table in %s\n", dir.string().c_str());
    std::exit(1);
  }
  FS_Table& t = *table;
  FS_RecordSet* set = nullptr;
  t.openRecordSet(&set);
  std::vector<Row> data;
  data.reserve(rows);
  // Rows are made before the clock starts, so generating them does not count as insert time.
  for (uint32_t i = 0; i < rows; ++i) data.push_back(makeRow(i));
  std::vector<std::u16string> names, shorts;
  auto t0 = std::chrono::steady_clock::now();
  for (const Row& r : data) {
    // This widening lies inside the timed loop and counts against the store's insert rate.
    std::u16string name = wide(r.name), shortName = wide(r.shortName);
    set->setText(u"FILENAME", name.c_str());
    set->setText(u"SHORTFILENAME", shortName.c_str());
    set->setInt32(u"ATTR", r.attr);
    set->setInt64(u"SIZE", r.size);
    set->setInt32(u"PATHID", r.pathId);
    set->setText(u"MD5", u"0");
    set->setInt32(u"CRC32", r.crc);
    set->setInt32(u"Q32", r.q32);
    if (!set->addNew()) {
      std::fprintf(stderr, "store: insert failed\n");
      std::exit(1);
    }
  }
  auto t1 = std::chrono::steady_clock::now();
  res.insertRate = rows / seconds(t0, t1);

  // Lookups as the cache engine makes them: the PATHID variable and the index key set, then a
  // walk of the bucket with the criteria "[PATHID]==pathid".
  FieldList variables;
  variables.addField(u"pathid", FIELD_INT32);
  CriteriaEvaluator byPathId(u"[PATHID]==pathid");
  byPathId.setVariables(&variables);
  CriteriaValue key;
  // Rounds up so that a partly filled last directory counts: 21 rows give (21 + 19) / 20 = 2. Each
  // key drawn below dirs therefore has at least one row.
  uint32_t dirs = (rows + FILES_PER_DIR - 1) / FILES_PER_DIR;
  res.lookupRate = lookups / bestOf([&] {
                     res.lookupRows = 0;
                     for (uint32_t i = 0; i < lookups; ++i) {
                       int32_t pathId = int32_t(mix(i) % dirs);
                       // The variable and the index key must carry the same number: the key picks
                       // the bucket to walk, and the criteria tests the rows found there against
                       // the variable. Both are set before setCriteria and moveFirst start the
                       // walk.
                       variables.fieldAt(0)->setInt32(pathId);
                       key.setNumber(pathId);
                       key.setName(u"PATHID");
                       byPathId.setIndexKey(key);
                       set->setCriteria(&byPathId, false);
                       for (bool more = set->moveFirst(); more; more = set->moveNext()) ++res.lookupRows;
                     }
                   });
  // Looks at the cursor as the last lookup left it. Without an index the rate above would measure
  // something other than indexed lookups; the run still goes on.
  if (!set->index()) std::fprintf(stderr, "store: lookups did not use the index\n");

  // Where a lookup's time goes: the bucket's chain read node by node, then the index scan (the
  // chain with its checks and the key filter), then each match the scan answers read into a
  // buffer; the rest is criteria and cursor.
  FS_Index* pathIndex = t.findIndexByField(u"PATHID");
  // A record buffer with the table's fields, separate from the cursor's own. It keeps the last
  // record read into it, which the evaluation timing of the walk uses further down.
  FieldList buffer(t.fields());
  char16_t keyText[16];
  // Each stage repeats the work of the one before and adds a step, so the cost of a step is the
  // difference between two stages. The keys are the same sequence as in the lookups above.
  for (int stage = 0; stage < 3; ++stage) {
    uint64_t candidates = 0, kept = 0;
    res.lookupStageSeconds[stage] = bestOf([&] {
      candidates = kept = 0;
      for (uint32_t i = 0; i < lookups; ++i) {
        // The index is searched by the key's text, so the number is formatted first; ten digits
        // and a terminator fit the 16 units.
        formatUInt32(mix(i) % dirs, keyText);
        if (stage == 0) {
          IndexNode node;
          // The bucket number serves as the number of the chain's first node, and an empty bucket
          // shows as a first node whose recordId is INDEX_NONE. Nodes of other keys that share the
          // bucket are counted as candidates too.
          bool more = pathIndex->readNode(indexBucketOf(keyText), &node) && node.recordId != INDEX_NONE;
          for (; more; more = node.next != INDEX_NONE && pathIndex->readNode(node.next, &node)) ++candidates;
          continue;
        }
        IndexScan scan(t, pathIndex, keyText);
        for (IndexScan::Step step = scan.next(); step == IndexScan::Step::Found; step = scan.next()) {
          ++kept;
          if (stage == 2) t.readRecord(scan.id(), buffer);
        }
      }
    });
    if (stage == 0) res.candidates = candidates;
    // Stage 2 overwrites the count of stage 1; both scan the same keys.
    if (stage > 0) res.keptCandidates = kept;
  }
  // One evaluation of the lookup criteria on a loaded record, timed alone.
  {
    // The evaluator still holds the variable and key of the last lookup, so moveFirst loads a row
    // of that directory and the loop evaluates this one record again and again.
    set->setCriteria(&byPathId, false);
    set->moveFirst();
    uint64_t selected = 0;
    t0 = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < lookups; ++i) selected += byPathId.evaluate(set->fields(), nullptr, false) > 0;
    t1 = std::chrono::steady_clock::now();
    res.lookupEvalSeconds = seconds(t0, t1) / lookups;
    if (selected == 1) std::printf("\n");
  }

  // This evaluator is given no index key. The rate divides all rows by the time, not just the
  // matching ones, since each row has to be tested.
  CriteriaEvaluator patterns(PATTERN_CRITERIA);
  set->setCriteria(&patterns, false);
  res.walkRate = rows / bestOf([&] {
                   res.walkMatches = 0;
                   for (bool more = set->moveFirst(); more; more = set->moveNext()) ++res.walkMatches;
                 });
  uint32_t walkId = 0;
  // Steps through the record ids without reading a record; the next phase repeats this with the
  // reads added.
  res.walkIdSeconds = bestOf([&] {
    for (bool more = t.firstRecordId(&walkId); more; more = t.nextRecordId(&walkId)) {
    }
  });
  res.walkReadSeconds = bestOf([&] {
    for (bool more = t.firstRecordId(&walkId); more; more = t.nextRecordId(&walkId))
      t.readRecord(walkId, buffer);
  });
  {
    uint64_t selected = 0;
    t0 = std::chrono::steady_clock::now();
    // Tests the last record read by the walk above, rows times over, so the figure is the cost for
    // that one record and not an average over the table.
    for (uint32_t i = 0; i < rows; ++i) selected += patterns.evaluate(&buffer, nullptr, false) > 0;
    t1 = std::chrono::steady_clock::now();
    res.walkEvalSeconds = seconds(t0, t1) / rows;
    if (selected == 1) std::printf("\n");
  }
  // Closes the table before its files are measured. t, set and pathIndex must not be used after
  // this.
  table.reset();
  res.bytesPerRow = double(bytesOnDisk(dir, "fsc_fil")) / rows;
  return res;
}

// Accepts the three results that mean success, including those of sqlite3_step, and ends the
// process on any other.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The SQLite side of the comparison: same rows, same indexed columns and same lookup keys as
// runStore. The CREATE TABLE below requires that the database file does not already hold this
// table.
Result runSqlite(const std::filesystem::path& dir, uint32_t rows, uint32_t lookups) {
  Result res;
  std::filesystem::path file = dir / "files.sqlite";
  sqlite3* db = nullptr;
  check(sqlite3_open(file.string().c_str(), &db), db, "open");
  // With synchronous off SQLite does not wait for the disk to confirm writes, so its insert rate
  // is not held back by syncs.
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db,
        "pragma");
  check(sqlite3_exec(db,
                     "CREATE TABLE files(FILENAME TEXT, SHORTFILENAME TEXT, ATTR INTEGER, SIZE INTEGER,"
                     " PATHID INTEGER, MD5 TEXT, CRC32 INTEGER, Q32 INTEGER);"
                     "CREATE INDEX files_FILENAME ON files(FILENAME);"
                     "CREATE INDEX files_SHORTFILENAME ON files(SHORTFILENAME);"
                     "CREATE INDEX files_PATHID ON files(PATHID);",
                     nullptr, nullptr, nullptr),
        db, "schema");
  std::vector<Row> data;
  data.reserve(rows);
  for (uint32_t i = 0; i < rows; ++i) data.push_back(makeRow(i));
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db,
        "prepare");
  auto t0 = std::chrono::steady_clock::now();
  // One transaction holds all inserts; otherwise each row would be a transaction of its own. The
  // COMMIT falls inside the timed span.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  for (const Row& r : data) {
    // SQLITE_STATIC makes SQLite use the string without copying it, which holds because data
    // outlives the statement. Parameters count from 1.
    sqlite3_bind_text(insert, 1, r.name.c_str(), int(r.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, r.shortName.c_str(), int(r.shortName.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, r.attr);
    sqlite3_bind_int64(insert, 4, r.size);
    sqlite3_bind_int(insert, 5, r.pathId);
    sqlite3_bind_text(insert, 6, r.md5.c_str(), int(r.md5.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 7, r.crc);
    sqlite3_bind_int(insert, 8, r.q32);
    check(sqlite3_step(insert), db, "insert");
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  auto t1 = std::chrono::steady_clock::now();
  res.insertRate = rows / seconds(t0, t1);
  sqlite3_finalize(insert);

  // Each lookup reads every column of the matching rows, as the store's record buffer does.
  sqlite3_stmt* byPathId = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT * FROM files WHERE PATHID=?", -1, &byPathId, nullptr), db, "prepare");
  uint32_t dirs = (rows + FILES_PER_DIR - 1) / FILES_PER_DIR;
  uint64_t touched = 0;
  res.lookupRate = lookups / bestOf([&] {
                     res.lookupRows = 0;
                     for (uint32_t i = 0; i < lookups; ++i) {
                       sqlite3_bind_int(byPathId, 1, int32_t(mix(i) % dirs));
                       while (sqlite3_step(byPathId) == SQLITE_ROW) {
                         ++res.lookupRows;
                         // Fetches the name's length and the size, so that the rows are really
                         // decoded. Result columns count from 0, unlike the bound parameters.
                         touched += size_t(sqlite3_column_bytes(byPathId, 0)) +
                                    uint64_t(sqlite3_column_int64(byPathId, 3));
                       }
                       sqlite3_reset(byPathId);
                     }
                   });
  sqlite3_finalize(byPathId);

  sqlite3_stmt* walk = nullptr;
  // Two of the patterns begin with a wildcard, so an index on FILENAME cannot narrow the search
  // and SQLite scans the rows, as the store's walk does.
  check(sqlite3_prepare_v2(db,
                           "SELECT * FROM files WHERE FILENAME LIKE '%.dll' OR FILENAME LIKE '%.exe'"
                           " OR FILENAME LIKE 'setup%'",
                           -1, &walk, nullptr),
        db, "prepare");
  res.walkRate = rows / bestOf([&] {
                   res.walkMatches = 0;
                   while (sqlite3_step(walk) == SQLITE_ROW) {
                     ++res.walkMatches;
                     touched += size_t(sqlite3_column_bytes(walk, 0));
                   }
                   // Puts the statement back to its start, so that the next round walks from the
                   // first row again.
                   sqlite3_reset(walk);
                 });
  sqlite3_finalize(walk);
  // Moves the log's content into the database file and cuts the log to zero length. Otherwise
  // bytesOnDisk, which matches the log by its prefix, would count pages twice.
  check(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr), db, "checkpoint");
  sqlite3_close(db);
  res.bytesPerRow = double(bytesOnDisk(dir, "files.sqlite")) / rows;
  if (touched == 1) std::printf("\n");  // keeps the column reads from being optimised away
  return res;
}

// Where the store's time goes, per lookup and per walked row, in nanoseconds.
void printParts(const Result& s, uint32_t lookups, uint32_t rows) {
  // A rate turned into time per operation: 500,000 lookups/s are 2000 ns each.
  double perLookup = 1e9 / s.lookupRate;
  double stage[3];
  for (int i = 0; i < 3; ++i) stage[i] = 1e9 * s.lookupStageSeconds[i] / lookups;
  // With stages of 200, 300 and 700 ns and 1000 ns per lookup, this prints 200, 100, 400 and 300.
  // The stages are timed in separate runs, so noise can make a small difference come out negative.
  std::printf(
      "store lookup: %.0f ns = chain %.0f + scan's checks and key filter %.0f + record reads %.0f + criteria "
      "and cursor %.0f;"
      " %.2f candidates, %.2f answered by the scan, one evaluation %.0f ns\n",
      perLookup, stage[0], stage[1] - stage[0], stage[2] - stage[1], perLookup - stage[2],
      double(s.candidates) / lookups, double(s.keptCandidates) / lookups, 1e9 * s.lookupEvalSeconds);
  double perRow = 1e9 / s.walkRate, ids = 1e9 * s.walkIdSeconds / rows,
         reads = 1e9 * s.walkReadSeconds / rows;
  std::printf(
      "store walk: %.0f ns/row = id walk %.0f + record read %.0f + criteria and cursor %.0f; one evaluation "
      "%.0f "
      "ns\n",
      perRow, ids, reads - ids, perRow - reads, 1e9 * s.walkEvalSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  uint32_t rows = 1000000, lookups = 1000000;
  bool storeOnly = false;
  // Flags come in pairs with their values; an unknown flag is passed over along with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
    if (!std::strcmp(argv[i], "--rows")) rows = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    // Takes a value like the other flags, and only one that starts with 1 turns it on.
    if (!std::strcmp(argv[i], "--store-only")) storeOnly = argv[i + 1][0] == '1';
    if (!std::strcmp(argv[i], "--lookups")) lookups = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
  }
  // Zero rows would leave no directory to draw keys from and would divide by zero in the bytes per
  // row. Text that is not a number also parses as 0 and ends here.
  if (dir.empty() || rows == 0) {
    std::fprintf(stderr, "usage: bench_store --dir DIR [--rows N] [--lookups N]\n");
    return 2;
  }
  // runStore puts a drive letter in front of the path, so it has to start at the root.
  std::filesystem::path base = std::filesystem::absolute(dir);
  std::filesystem::create_directories(base / "store");
  std::filesystem::create_directories(base / "sqlite");
  Result s = runStore(base / "store", rows, lookups);
  if (storeOnly) {  // for profiling the store alone
    std::printf("store: insert %.0f rows/s, lookup %.0f lookups/s, walk %.0f rows/s, %.1f bytes/row\n",
                s.insertRate, s.lookupRate, s.walkRate, s.bytesPerRow);
    printParts(s, lookups, rows);
    return 0;
  }
  Result q = runSqlite(base / "sqlite", rows, lookups);
  std::printf("rows %u, lookups %u (each yields the %u rows of one PATHID)\n", rows, lookups, FILES_PER_DIR);
  // A ratio above 1 means that the store is faster; for the size below, a ratio under 1 means that
  // it is smaller. The targets are only printed and do not affect the exit code.
  std::printf("insert:  store %.0f rows/s, sqlite %.0f rows/s, ratio %.2f (target >= 5)\n", s.insertRate,
              q.insertRate, s.insertRate / q.insertRate);
  std::printf(
      "lookup:  store %.0f lookups/s, sqlite %.0f lookups/s, ratio %.2f (target >= 5); rows %llu / %llu\n",
      s.lookupRate, q.lookupRate, s.lookupRate / q.lookupRate, (unsigned long long)s.lookupRows,
      (unsigned long long)q.lookupRows);
  std::printf(
      "walk:    store %.0f rows/s, sqlite %.0f rows/s, ratio %.2f (target >= 1); matches %llu / %llu\n",
      s.walkRate, q.walkRate, s.walkRate / q.walkRate, (unsigned long long)s.walkMatches,
      (unsigned long long)q.walkMatches);
  std::printf("size:    store %.1f bytes/row, sqlite %.1f bytes/row, ratio %.2f (target <= 0.75)\n",
              s.bytesPerRow, q.bytesPerRow, s.bytesPerRow / q.bytesPerRow);
  printParts(s, lookups, rows);
  // Fails when the engines disagree on the rows found, since rates for different answers cannot be
  // compared.
  return s.lookupRows == q.lookupRows && s.walkMatches == q.walkMatches ? 0 : 1;
}
