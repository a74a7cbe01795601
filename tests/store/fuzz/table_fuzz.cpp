// Fuzz target: a table opened from arbitrary bytes (data, position, catalog and index files cut
// from the input) and used every way the cache uses one: id walks, reads, index scans, record-set
// walks through each index with a key, inserts, updates, deletes and a compaction. The same files
// are read by the read-only reader (fscan status's), which must agree with the mapped table: both
// open through the same codecs, so one opens exactly when the other does, with the same schema and
// counts, and the read-only reader meets damage exactly when some live record does not read.
// Any crash, read outside a mapping, hang or disagreement is a finding.
//
// Build and run (native, clang with libFuzzer):
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DFS_BUILD_FUZZ=ON -DFS_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target fuzz_table
//   python3 tests/store/fuzz/make_seeds.py corpus && build-fuzz/tests/store/fuzz_table corpus
// Input layout: three slices (2-byte length + bytes) for the data, position and catalog files,
// a fourth laid over the index file's bucket table (3 bytes of offset first), the rest appended
// to the index file as overflow nodes. The catalog must name index "t_K" to reach the index.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "criteria/criteria_evaluator.h"
#include "fuzz_folder.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store/index_scan.h"
#include "store/table_file_reader.h"

namespace {

// Walks are capped so that a hang shows as a finding of its own (the cap is never reached by a
// sound walk over inputs of this size).
const int CAP = 1 << 20;

void writeFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Takes the next slice of the input: a 2-byte length, then that many bytes (or what is left).
std::vector<uint8_t> slice(const uint8_t*& data, size_t& size) {
  if (size < 2) return {};
  size_t n = size_t(data[0]) | (size_t(data[1]) << 8);
  data += 2;
  size -= 2;
  n = std::min(n, size);
  std::vector<uint8_t> out(data, data + n);
  data += n;
  size -= n;
  return out;
}

// Whether every live record of t reads whole (what the read-only reader's walk must agree with).
bool everyRecordReads(FS_Table& t, uint32_t* live) {
  FieldList row(t.fields());
  uint32_t id = 0;
  int steps = 0;
  bool whole = true;
  *live = 0;
  for (bool more = t.firstRecordId(&id); more && steps < CAP; more = t.nextRecordId(&id), ++steps) {
    whole = t.readRecord(id, row) && whole;
    ++*live;
  }
  if (steps >= CAP) __builtin_trap();
  return whole;
}

// The read-only reader over the same files agrees with the open table t (or, t null, refuses).
void compareReaders(const std::u16string& dir, bool compressed, FS_Table* t) {
  TableFileReader reader;
  bool opened = reader.open(dir, u"t", compressed);
  if (opened != (t != nullptr)) __builtin_trap();
  if (!t) return;
  uint32_t stored = 0, deleted = 0, live = 0;
  if (!t->headerCounts(&stored, &deleted) || reader.storedCount() != stored) __builtin_trap();
  if (reader.schema().count() != t->fields().count()) __builtin_trap();
  for (uint32_t i = 0; i < t->fields().count(); ++i)
    if (reader.schema().fieldAt(i)->type() != t->fields().fieldAt(i)->type() ||
        !fieldNamesEqual(reader.schema().fieldAt(i)->name(), t->fields().fieldAt(i)->name()))
      __builtin_trap();
  bool whole = everyRecordReads(*t, &live);
  FieldList fields(reader.schema());
  FieldMask every;
  every.set();
  uint32_t read = 0;
  while (read <= live && reader.next(&fields, every)) ++read;
  if (reader.damaged() == whole || (whole && read != live)) __builtin_trap();
}

void exercise(FS_Table& t) {
  FieldList row(t.fields());
  uint32_t id = 0, live = 0;
  everyRecordReads(t, &live);
  for (const std::unique_ptr<FS_Index>& index : t.indexes()) {
    for (const char16_t* key : {u"0", u"1", u"7", u"A", u"NAME", u"C:\\"}) {
      IndexScan scan(t, index.get(), key);
      int steps = 0;
      for (IndexScan::Step step = scan.next(); step == IndexScan::Step::Found && steps < CAP;
           step = scan.next(), ++steps)
        t.readRecord(scan.id(), row);
      if (steps >= CAP) __builtin_trap();
    }
  }
  // Cursor walks through each index with a key given as the cache engine gives it: the key
  // filter reads the stored key field of every candidate before the record is read.
  for (const std::unique_ptr<FS_Index>& index : t.indexes()) {
    std::u16string text = std::u16string(u"[") + index->fieldName() + u"]>=0";
    CriteriaEvaluator criteria(text.c_str());
    for (const char16_t* key : {u"0", u"7", u"NAME"}) {
      CriteriaValue value;
      if (key[0] == u'N') {
        value.setText(key);
        value.type = CriteriaValue::STRING;
      } else {
        value.setNumber(key[0] - u'0');
      }
      value.setName(index->fieldName());
      criteria.setIndexKey(value);
      FS_RecordSet* set = nullptr;
      t.openRecordSet(&set);
      if (!set) continue;
      set->setCriteria(&criteria, false);
      int steps = 0;
      for (bool more = set->moveFirst(); more && steps < CAP; more = set->moveNext(), ++steps) {
      }
      if (steps >= CAP) __builtin_trap();
      t.closeRecordSet(&set);
    }
  }
  for (uint32_t i = 0; i < t.fields().count(); ++i) {
    Field* f = row.fieldAt(i);
    if (f->type() == FIELD_TEXT)
      f->setText(u"fuzz\u00E9");
    else
      f->setInt64(int64_t(i) * 7);
  }
  if (t.insertRecord(row) && t.firstRecordId(&id)) {
    t.updateRecord(id, row);
    t.deleteRecord(id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::path dir = fuzzFolder("fstable_fuzz_");
  std::vector<uint8_t> dat = slice(data, size), pxx = slice(data, size), catalog = slice(data, size);
  // The index file: the bucket table of empty heads with the rest of the input laid over its
  // start (first 4 bytes: where) and appended as overflow nodes.
  std::vector<uint8_t> index(size_t(INDEX_BUCKETS) * INDEX_NODE_BYTES, 0xFF);
  std::vector<uint8_t> overlay = slice(data, size);
  size_t where =
      overlay.size() >= 4
          ? (size_t(overlay[0]) | (size_t(overlay[1]) << 8) | (size_t(overlay[2]) << 16)) % index.size()
          : 0;
  for (size_t i = 4; i < overlay.size() && where + i - 4 < index.size(); ++i)
    index[where + i - 4] = overlay[i];
  index.insert(index.end(), data, data + size);

  writeFile(dir / "t.dat", dat.data(), dat.size());
  writeFile(dir / "t.pxx", pxx.data(), pxx.size());
  writeFile(dir / "t_idx.dat", catalog.data(), catalog.size());
  writeFile(dir / "t_K.idx", index.data(), index.size());
  std::u16string win = winForm(dir);
  {
    bool compressed = ((dat.empty() ? 0 : dat[0]) & 1) != 0;
    std::unique_ptr<TableFiles> files = TableFiles::make(u"t", win.c_str(), compressed);
    std::unique_ptr<FS_Table> t;
    FS_Table::open(*files, &t);
    compareReaders(win, compressed, t.get());
    if (t) {
      exercise(*t);
      t.reset();
      files->compact(0);
      if (FS_Table::open(*files, &t) == TableStatus::Ok) exercise(*t);
    }
  }
  std::error_code ignored;
  for (auto& entry : std::filesystem::directory_iterator(dir, ignored))
    std::filesystem::remove(entry.path(), ignored);
  return 0;
}
