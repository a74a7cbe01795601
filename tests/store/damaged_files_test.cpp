// Damaged table files: truncated, zero-filled, random and specifically corrupted data, position,
// catalog and index files must give false answers or skipped entries, never a read outside a
// file or an endless walk; and the read-only reader judges every one of them as the table does.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "base/little_endian.h"
#include "store/fs_table.h"
#include "store/table_file_reader.h"
#include "store_test_util.h"

namespace {

// Builds a small table, keeps the bytes of its five files in memory, and then repeatedly puts them
// back, damages one file and uses the table through exercise(). That method opens the table, walks
// and reads its records, looks keys up in its indexes and tries an insert; it hands back whether
// the table opened, how many records were readable and how many indexes survived. The tests
// compare these answers with what each kind of damage allows. Since exercise() may itself write to
// the files, restore() has to come before each new damage.
const int ROW_COUNT = 12;
// Caps every walk so that a cycle in a damaged file shows as a failure, not a hang.
const int WALK_CAP = 10000;

// Row 5 gets a name of 205 characters, so the table also holds a text whose length is above 127
// and a record much longer than its neighbours.
std::u16string rowName(int i) {
  return u"name" + toU16(std::to_string(i)) + (i == 5 ? std::u16string(200, u'L') : u"");
}

// True when fields are the files table's columns, names and types.
bool hasFileColumns(const FieldList& fields) {
  FieldList expected = fileSchema();
  if (fields.count() != expected.count()) return false;
  for (uint32_t i = 0; i < fields.count(); ++i)
    if (fields.fieldAt(i)->type() != expected.fieldAt(i)->type() ||
        !fieldNamesEqual(fields.fieldAt(i)->name(), expected.fieldAt(i)->name()))
      return false;
  return true;
}

class DamagedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestTable t(dir, u"fsc_fil", true);
    ASSERT_TRUE(t.create(fileSchema()));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_PATHID", u"PATHID"));
    FieldList row(t->fields());
    for (int i = 0; i < ROW_COUNT; ++i) {
      setFileRow(row, rowName(i), i % 2, i);
      ASSERT_TRUE(t->insertRecord(row));
    }
    ASSERT_TRUE(t->deleteRecord(3));
    t.close();
    for (const char* f : CACHE_FILES) pristine.push_back(fileBytes(dir.file(f)));
  }
  void restore() {
    for (size_t i = 0; i < pristine.size(); ++i) writeFileBytes(dir.file(CACHE_FILES[i]), pristine[i]);
  }
  // Opens the table and uses it every way a reader does. Answers whether it opened, and counts
  // the records that read back whole. The read-only reader (fscan status's) is asked first about
  // the same files: it must open exactly when the table does and meet damage exactly when some
  // live record does not read back whole.
  bool exercise(int* readable, size_t* indexes) {
    ReaderVerdict reader = readOnly();
    TestTable t(dir, u"fsc_fil", true);
    *readable = 0;
    *indexes = 0;
    if (!t.open()) {
      EXPECT_FALSE(reader.opened) << "the read-only reader opened what the table refuses";
      return false;
    }
    EXPECT_TRUE(reader.opened) << "the read-only reader refused what the table opens: " << reader.why;
    *indexes = t->indexes().size();
    FieldList row(t->fields());
    uint32_t id = 0;
    int steps = 0;
    for (bool more = t->firstRecordId(&id); more && steps < WALK_CAP; more = t->nextRecordId(&id), ++steps) {
      if (t->readRecord(id, row)) ++*readable;
    }
    EXPECT_LT(steps, WALK_CAP);
    EXPECT_EQ(reader.damaged, *readable < steps);
    if (!reader.damaged) {
      EXPECT_EQ(reader.records, *readable);
    }
    for (const std::unique_ptr<FS_Index>& index : t->indexes()) {
      for (const char16_t* key : {u"0", u"1", u"NAME7", u"NAME0"}) {
        std::vector<uint32_t> ids = scanIds(*t, index.get(), key);
        for (uint32_t found : ids) t->readRecord(found, row);
        EXPECT_LT(ids.size(), size_t(WALK_CAP));
      }
    }
    // A table that opened keeps working for new records when its schema is the one we know.
    if (hasFileColumns(t->fields())) {
      FieldList fresh(t->fields());
      setFileRow(fresh, u"fresh", 1, 77);
      if (t->insertRecord(fresh)) {
        uint32_t last = 0, probe = 0;
        for (bool more = t->firstRecordId(&probe); more; more = t->nextRecordId(&probe)) last = probe;
        EXPECT_TRUE(t->readRecord(last, row));
        EXPECT_EQ(row.findField(u"SIZE")->getInt64(), 77);
      }
    }
    return true;
  }
  struct ReaderVerdict {
    bool opened = false;
    bool damaged = false;
    int records = 0;
    std::string why;
  };
  ReaderVerdict readOnly() {
    ReaderVerdict verdict;
    TableFileReader reader;
    verdict.opened = reader.open(dir.win(), u"fsc_fil", /*compressed=*/true);
    verdict.why = reader.why();
    if (!verdict.opened) return verdict;
    FieldList fields(reader.schema());
    FieldMask every;
    every.set();
    while (verdict.records < WALK_CAP && reader.next(&fields, every)) ++verdict.records;
    verdict.damaged = reader.damaged();
    return verdict;
  }
  static constexpr const char* CACHE_FILES[5] = {"fsc_fil.dat", "fsc_fil.pxx", "fsc_fil_idx.dat",
                                                 "fsc_fil_FILENAME.idx", "fsc_fil_PATHID.idx"};
  TempDir dir;
  std::vector<std::vector<uint8_t>> pristine;
};

TEST_F(DamagedFilesTest, PristineTableReadsWhole) {
  int readable = 0;
  size_t indexes = 0;
  ASSERT_TRUE(exercise(&readable, &indexes));
  EXPECT_EQ(readable, ROW_COUNT - 1);
  EXPECT_EQ(indexes, 2u);
}

// Every cut of the data, position and catalog files, and cuts of the index files.
TEST_F(DamagedFilesTest, TruncatedFiles) {
  for (size_t f = 0; f < 5; ++f) {
    size_t size = pristine[f].size();
    std::vector<size_t> cuts;
    if (f < 3) {
      for (size_t cut = 0; cut < size; ++cut) cuts.push_back(cut);
    } else {
      // An index file exceeds half a megabyte, so only telling cuts are tried: empty, inside the
      // first node, 3 bytes into node 1000, one byte short of the 65536 * 8 = 524288 byte bucket
      // table, inside the first overflow node, and one byte off the end. Cuts beyond a shorter
      // file are dropped.
      for (size_t cut :
           {size_t(0), size_t(7), size_t(8 * 1000 + 3), size_t(524287), size_t(524288) + 5, size - 1})
        if (cut < size) cuts.push_back(cut);
    }
    for (size_t cut : cuts) {
      SCOPED_TRACE(std::string(CACHE_FILES[f]) + " cut at " + std::to_string(cut));
      restore();
      writeFileBytes(dir.file(CACHE_FILES[f]),
                     std::vector<uint8_t>(pristine[f].begin(), pristine[f].begin() + cut));
      int readable = 0;
      size_t indexes = 0;
      bool opened = exercise(&readable, &indexes);
      // The 76 bytes are the header plus a type and a name length for each of eight columns. The
      // names take another 92 bytes, so a cut below 76 surely falls before the descriptors end.
      if (f == 0 && cut < 12 + 8 * 8) {
        EXPECT_FALSE(opened);  // header or descriptors cut
      }
      if (f == 1) {
        // Every cut of the position file cuts an entry or loses one that the header counts.
        EXPECT_FALSE(opened);
      }
      // A damaged catalog costs indexes only; the records stay reachable through the data and
      // position files.
      if (f == 2) {
        EXPECT_TRUE(opened);
      }
      if (f >= 3 && cut < 524288) {
        EXPECT_EQ(indexes, 1u);  // a cut bucket table drops its index
      }
      // A cut may lose records but must not make the deleted one, or an invented one, readable.
      EXPECT_LE(readable, ROW_COUNT - 1);
    }
  }
}

TEST_F(DamagedFilesTest, ZeroFilledAndRandomFiles) {
  // The fixed seed makes a failing variant repeatable.
  std::mt19937 random(20261222);
  for (size_t f = 0; f < 5; ++f) {
    for (int variant = 0; variant < 6; ++variant) {
      SCOPED_TRACE(std::string(CACHE_FILES[f]) + " variant " + std::to_string(variant));
      restore();
      std::vector<uint8_t> bytes = pristine[f];
      if (variant == 0) {
        std::fill(bytes.begin(), bytes.end(), 0);
      } else if (variant < 4) {
        for (uint8_t& b : bytes) b = uint8_t(random());
      } else {  // a few flipped bytes in an otherwise sound file
        // The mask lies between 1 and 255, never 0, so each step really changes the byte it hits.
        for (int k = 0; k < 8; ++k) bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
      }
      writeFileBytes(dir.file(CACHE_FILES[f]), bytes);
      int readable = 0;
      size_t indexes = 0;
      // Whether the table opens is left unchecked, because random bytes may pass or fail the
      // checks; the walk limits inside exercise() still apply.
      exercise(&readable, &indexes);
      // This holds even if the open is refused, because exercise() clears the count first.
      if (f == 1 && variant == 0) {
        EXPECT_EQ(readable, 0);  // zero entries are deleted records
      }
    }
  }
}

// Damage at named places, with the answer each must give.
TEST_F(DamagedFilesTest, SpecificCorruptions) {
  struct Case {
    const char* what;
    size_t file;
    // Receives a copy of the chosen file's sound bytes, which it may change or resize.
    std::function<void(std::vector<uint8_t>&)> damage;
    bool opens;
    int readable;  // -1: not checked
    int indexes;   // -1: not checked
  };
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { storeLE32(b.data() + at, v); };
  // Start of the first record: 76 bytes of header and descriptor words plus 46 name characters at
  // two bytes each, 168 in all. A change to the columns' names or number must be repeated here.
  const size_t dataStart = 12 + 8 * 8 + 2 * (8 + 13 + 4 + 4 + 6 + 3 + 5 + 3);
  // Refused opens expect zero records and indexes. As an example of the count rules, 11 records
  // are live: a stored count of 12 is refused, while 10 is accepted and all 11 still read. In
  // index files a node is 8 bytes, id first and link at +4, so the first overflow node starts at
  // 65536 * 8.
  const Case cases[] = {
      {"position entry past the data", 1, [&](std::vector<uint8_t>& b) { put32(b, 4, 0x00FFFFF0); }, false, 0,
       0},
      {"position entry at the end of the data", 1,
       [&](std::vector<uint8_t>& b) { put32(b, 4, uint32_t(pristine[0].size())); }, false, 0, 0},
      {"position entry inside the header", 1, [&](std::vector<uint8_t>& b) { put32(b, 4, 12); }, false, 0, 0},
      {"last record cut short", 0, [&](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, true,
       ROW_COUNT - 2, 2},
      {"text length past the end", 0,
       [&](std::vector<uint8_t>& b) {
         b[dataStart + 1] = 0xFF;  // first record's FILENAME length: a long varint
         b[dataStart + 2] = 0xFE;
       },
       true, ROW_COUNT - 2, 2},
      {"stored count one above the live entries, no entry for it", 0,
       [&](std::vector<uint8_t>& b) { put32(b, 0, ROW_COUNT); }, false, 0, 0},
      {"insert cut before its count", 0, [&](std::vector<uint8_t>& b) { put32(b, 0, ROW_COUNT - 2); }, true,
       ROW_COUNT - 1, 2},
      {"delete cut before its counts", 1, [&](std::vector<uint8_t>& b) { put32(b, 0, 0); }, true,
       ROW_COUNT - 2, 2},
      {"stored count two above the live entries", 0,
       [&](std::vector<uint8_t>& b) { put32(b, 0, ROW_COUNT + 1); }, false, 0, 0},
      {"stored count zero", 0, [&](std::vector<uint8_t>& b) { put32(b, 0, 0); }, false, 0, 0},
      {"field count above 256", 0, [&](std::vector<uint8_t>& b) { put32(b, 8, 257); }, false, 0, 0},
      {"field type 6 has no stored form", 0, [&](std::vector<uint8_t>& b) { put32(b, 12, 6); }, true, 0, 2},
      {"field type 9", 0, [&](std::vector<uint8_t>& b) { put32(b, 12, 9); }, false, 0, 0},
      {"descriptor name length past the file", 0, [&](std::vector<uint8_t>& b) { put32(b, 16, 0x7FFFFFF0); },
       false, 0, 0},
      {"odd descriptor name length", 0, [&](std::vector<uint8_t>& b) { put32(b, 16, 15); }, false, 0, 0},
      {"catalog name length past the file", 2, [&](std::vector<uint8_t>& b) { put32(b, 2, 0x40000000); },
       true, ROW_COUNT - 1, 0},
      {"catalog index name leaving the directory", 2,
       [&](std::vector<uint8_t>& b) {
         // The steps of two follow the 16-bit characters of the name, whose high bytes are already
         // zero. Only the PATHID index may remain, although the outside file exists and is sound.
         b[6] = '.';  // the first index name becomes "..\\_fil_FILENAME", whose file is made to exist
         b[8] = '.';
         b[10] = '\\';
         writeFileBytes(dir.native().parent_path() / "_fil_FILENAME.idx", pristine[3]);
       },
       true, ROW_COUNT - 1, 1},
      {"second catalog entry cut", 2, [&](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, true,
       ROW_COUNT - 1, 1},
      {"catalog entry repeated", 2,
       [&](std::vector<uint8_t>& b) {
         // The copy is needed because a vector cannot insert a range of its own elements into
         // itself.
         std::vector<uint8_t> copy = b;
         b.insert(b.end(), copy.begin(), copy.end());
       },
       true, ROW_COUNT - 1, 2},
      {"bucket link past the index file", 4,
       [&](std::vector<uint8_t>& b) { put32(b, size_t(indexBucketOf(u"0")) * 8 + 4, 0x0FFFFFF0); }, true,
       ROW_COUNT - 1, 2},
      {"bucket link into the bucket table", 4,
       [&](std::vector<uint8_t>& b) { put32(b, size_t(indexBucketOf(u"0")) * 8 + 4, 5); }, true,
       ROW_COUNT - 1, 2},
      {"overflow node linking to itself", 4, [&](std::vector<uint8_t>& b) { put32(b, 65536 * 8 + 4, 65536); },
       true, ROW_COUNT - 1, 2},
      {"overflow node linking forward", 4, [&](std::vector<uint8_t>& b) { put32(b, 65536 * 8 + 4, 65537); },
       true, ROW_COUNT - 1, 2},
      {"index id past the position file", 3,
       [&](std::vector<uint8_t>& b) { put32(b, size_t(indexBucketOf(u"NAME7")) * 8, 0x7FFFFFFF); }, true,
       ROW_COUNT - 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    std::vector<uint8_t> bytes = pristine[c.file];
    c.damage(bytes);
    writeFileBytes(dir.file(CACHE_FILES[c.file]), bytes);
    int readable = 0;
    size_t indexes = 0;
    EXPECT_EQ(exercise(&readable, &indexes), c.opens);
    if (c.readable >= 0) {
      EXPECT_EQ(readable, c.readable);
    }
    if (c.indexes >= 0) {
      EXPECT_EQ(int(indexes), c.indexes);
    }
    std::error_code ignored;
    // This file lies beside the test's directory, where restore() does not reach, so it is removed
    // after each case; for cases that never made it, the removal does nothing.
    std::filesystem::remove(dir.native().parent_path() / "_fil_FILENAME.idx", ignored);
  }
}

}  // namespace
