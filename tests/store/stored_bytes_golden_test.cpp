// The exact bytes a table writes: a table of every stored type with four indexes takes a fixed
// series of inserts, in-place and moved updates and deletes, and each of its files must hold the
// bytes recorded for that series (as FNV-1a checksums). A change in how records, position
// entries, counts, catalog or index nodes are written, or in their order, shows here. The two
// text indexes hold names beyond A to Z (été, résumé), whose keys are folded by
// the system's fold (their sums changed once, when the keys stopped folding A to Z alone).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// splitmix64: a fixed sequence for a fixed seed.
struct Sequence {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ull;
  return hash;
}

// A name from pieces in and outside ASCII, now and then longer than the 256 units a key is
// upper-cased in on the stack, or empty.
std::u16string nameFor(Sequence& s) {
  static const char16_t* const PIECES[] = {
      u"setup",      u"Data",   u".exe", u" ",    u"\u00e9t\u00e9",   u"\u65e5\u672c",
      u"\U0001F600", u"\uf05c", u"x~1",  u".DLL", u"r\u00e9sum\u00e9"};
  std::u16string name;
  uint64_t roll = s.next() % 100;
  if (roll == 0) return name;
  size_t pieces = roll < 3 ? 40 : 1 + size_t(s.next() % 5);
  for (size_t i = 0; i < pieces; ++i) name += PIECES[s.next() % (sizeof(PIECES) / sizeof(PIECES[0]))];
  return name;
}

void fillRow(FieldList& row, Sequence& s) {
  std::u16string name = nameFor(s), shortName = nameFor(s);
  row.fieldAt(0)->setText(name.c_str());
  row.fieldAt(1)->setText(shortName.c_str());
  row.fieldAt(2)->setInt32(int32_t(s.next() % 256));
  row.fieldAt(3)->setInt32(int32_t(s.next() % 65536) - 32768);
  row.fieldAt(4)->setInt32(int32_t(s.next()));
  row.fieldAt(5)->setInt64(int64_t(s.next() >> (s.next() % 64)));
  for (uint32_t i = 0; i < row.count(); ++i) row.fieldAt(i)->setNull(s.next() % 17 == 0);
}

// The series of changes, then the checksum of each file in the order of CACHE_FILES.
std::vector<uint64_t> writeSeries(const TempDir& dir, bool compressed) {
  TestTable table(dir, u"golden", compressed);
  FieldList schema;
  EXPECT_TRUE(schema.addField(u"NAME", FIELD_TEXT));
  EXPECT_TRUE(schema.addField(u"SHORT", FIELD_TEXT));
  EXPECT_TRUE(schema.addField(u"SMALL", FIELD_INT8));
  EXPECT_TRUE(schema.addField(u"MID", FIELD_INT16));
  EXPECT_TRUE(schema.addField(u"ID", FIELD_INT32));
  EXPECT_TRUE(schema.addField(u"BIG", FIELD_INT64));
  EXPECT_TRUE(table.create(schema));
  EXPECT_TRUE(table->createIndex(u"golden_NAME", u"NAME"));
  EXPECT_TRUE(table->createIndex(u"golden_SHORT", u"SHORT"));
  EXPECT_TRUE(table->createIndex(u"golden_ID", u"ID"));
  Sequence s{compressed ? 7u : 8u};
  FieldList row(table->fields());
  for (int i = 0; i < 3000; ++i) {
    fillRow(row, s);
    EXPECT_TRUE(table->insertRecord(row)) << i;
    if (i == 1500) {
      EXPECT_TRUE(table->createIndex(u"golden_BIG", u"BIG"));  // built over the rows so far
    }
  }
  for (uint32_t id = 3; id < 3000; id += 7) {
    if (!table->readRecord(id, row)) continue;
    if (id % 2) {
      row.fieldAt(4)->setInt32(int32_t(s.next()));  // same text lengths: rewritten in place when plain
    } else {
      std::u16string longer =
          std::u16string(row.fieldAt(0)->getText() ? row.fieldAt(0)->getText() : u"") + u"+";
      row.fieldAt(0)->setText(longer.c_str());  // a longer text moves the record
    }
    EXPECT_TRUE(table->updateRecord(id, row)) << id;
  }
  for (uint32_t id = 5; id < 3000; id += 11) table->deleteRecord(id);
  table.close();
  std::vector<uint64_t> sums;
  for (const char* file : {"golden.dat", "golden.pxx", "golden_idx.dat", "golden_NAME.idx",
                           "golden_SHORT.idx", "golden_ID.idx", "golden_BIG.idx"}) {
    std::vector<uint8_t> bytes = fileBytes(dir.file(file));
    EXPECT_FALSE(bytes.empty()) << file;
    sums.push_back(fnv1a(bytes));
  }
  return sums;
}

TEST(StoredBytesGolden, CompressedTableFilesHoldTheRecordedBytes) {
  TempDir dir;
  const std::vector<uint64_t> expected = {1268389233830308174u,  4563081227729414546u,  12358923068739967837u,
                                          12183479314195084088u, 17582125351566310712u, 653956580268378962u,
                                          2412461008159788802u};
  EXPECT_EQ(writeSeries(dir, true), expected);
}

TEST(StoredBytesGolden, PlainTableFilesHoldTheRecordedBytes) {
  TempDir dir;
  const std::vector<uint64_t> expected = {112135041121992957u,   10390997795961963322u, 12358923068739967837u,
                                          17979058753280228494u, 5544250025110378449u,  1113276622088702693u,
                                          16032881926082141473u};
  EXPECT_EQ(writeSeries(dir, false), expected);
}

}  // namespace
