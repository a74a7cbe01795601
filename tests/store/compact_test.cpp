// Compaction: thresholds, the rewritten files, renumbered ids and rebuilt indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/standin/cclog/host_logger.h"
#include "platform/platform.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// Tests that compaction drops a table's deleted records by writing copies of its files and then
// switching them in for the originals. The fixture builds a table in a temporary folder and closes
// it, since compact refuses an open one; a test then compacts it and judges the result by raw file
// bytes, by the log or by reopening it. Interrupted switches are staged by hand: old files,
// compacted copies and the marker file are laid out as a crash would leave them, and open has to
// sort them out. The platform's replaceFile is tested on its own.
class CompactTest : public ::testing::Test {
 protected:
  // A closed files table with live + deleted records (the deleted ones first) and two indexes.
  void build(int live, int deleted) {
    TestTable t(dir, u"fsc_fil", true);
    ASSERT_TRUE(t.create(fileSchema()));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_PATHID", u"PATHID"));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
    FieldList row(t->fields());
    for (int i = 0; i < live + deleted; ++i) {
      // PATHID cycles through 0 to 3 and SIZE equals the insertion number, which is also the
      // record's id in a new table. The deletions below rely on that.
      setFileRow(row, u"n" + toU16(std::to_string(i)), i % 4, i);
      ASSERT_TRUE(t->insertRecord(row));
    }
    for (int i = 0; i < deleted; ++i) ASSERT_TRUE(t->deleteRecord(uint32_t(i)));
  }
  // The substring covers the table copies (fsc_fil_cpt.dat), the index copies
  // (fsc_fil_PATHID_cpt.idx) and the marker (fsc_fil_cpt.ready).
  bool anyTemporaryFile() {
    for (auto& entry : std::filesystem::directory_iterator(dir.native()))
      if (entry.path().filename().string().find("_cpt") != std::string::npos) return true;
    return false;
  }
  TempDir dir;
};

// The share is taken against live records and must exceed the threshold: 30 deleted beside 100
// live is exactly 30 percent and is skipped, 31 compacts. Measured against all 131 records, 31
// would be under 24 percent. With no live records a single deleted one is enough, and with none
// deleted even threshold 0 skips.
TEST_F(CompactTest, ThresholdDecidesBetweenSkipAndCompaction) {
  struct Case {
    int live, deleted, threshold;
    bool compacts;
  } cases[] = {
      {100, 30, 30, false}, {100, 31, 30, true}, {0, 0, 30, false}, {0, 1, 30, true}, {10, 0, 0, false}};
  for (const Case& c : cases) {
    // The cases share one folder, so create has to start an empty table over the files of the case
    // before; the logged counts would show leftovers.
    build(c.live, c.deleted);
    std::vector<uint8_t> before = fileBytes(dir.file("fsc_fil.dat"));
    TestTable t(dir, u"fsc_fil", true);
    HostLogCapture capture;
    // A skip also answers 1; 0 is kept for a refusal or a failure.
    EXPECT_EQ(t.files->compact(c.threshold), 1);
    EXPECT_FALSE(t.files->inUse());
    std::string log = capture.text();
    std::string counts = "FS_Table::compact - [" + std::to_string(c.threshold) +
                         "] [stored: " + std::to_string(c.live) + "] [deleted: " + std::to_string(c.deleted) +
                         "]";
    EXPECT_NE(log.find(counts), std::string::npos) << log;
    std::vector<uint8_t> after = fileBytes(dir.file("fsc_fil.dat"));
    if (c.compacts) {
      EXPECT_NE(log.find("performing [fsc_fil] table compact..."), std::string::npos);
      // The data file begins with two 32-bit counts, live records and then deleted ones.
      EXPECT_EQ(le32At(after, 0), uint32_t(c.live));
      EXPECT_EQ(le32At(after, 4), 0u);
      // The position file has 4 bytes per record, so 100 live records leave 400 bytes and the
      // deleted ones keep no entry.
      EXPECT_EQ(fileBytes(dir.file("fsc_fil.pxx")).size(), 4u * c.live);
    } else {
      EXPECT_NE(log.find("[fsc_fil] table compact skipped!"), std::string::npos);
      EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(anyTemporaryFile());
  }
}

TEST_F(CompactTest, EmptiedTableKeepsOnlyHeaderAndDescriptors) {
  build(0, 1);
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_EQ(t.files->compact(30), 1);
  // 12 + 8 descriptors of 8 bytes + names FILENAME SHORTFILENAME ATTR SIZE PATHID MD5 CRC32 Q32.
  EXPECT_EQ(fileBytes(dir.file("fsc_fil.dat")).size(), 12u + 64 + 2 * (8 + 13 + 4 + 4 + 6 + 3 + 5 + 3));
  EXPECT_EQ(fileBytes(dir.file("fsc_fil_PATHID.idx")).size(), 524288u);
}

TEST_F(CompactTest, LiveRecordsAreRenumberedInOrderAndIndexedAgain) {
  {
    TestTable t(dir, u"fsc_fil", true);
    ASSERT_TRUE(t.create(fileSchema()));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_PATHID", u"PATHID"));
    FieldList row(t->fields());
    for (int i = 0; i < 10; ++i) {
      // Record 5 alone gets PATHID 1. After the deletions records 0, 5 and 9 remain and become 0,
      // 1 and 2.
      setFileRow(row, u"n" + toU16(std::to_string(i)), i == 5 ? 1 : 2, i);
      ASSERT_TRUE(t->insertRecord(row));
    }
    for (uint32_t id : {1, 2, 3, 4, 6, 7, 8}) ASSERT_TRUE(t->deleteRecord(id));
  }
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_EQ(t.files->compact(30), 1);
  ASSERT_TRUE(t.open());
  ASSERT_EQ(t->indexes().size(), 1u);
  EXPECT_EQ(std::u16string(t->indexes()[0]->name()), u"fsc_fil_PATHID");
  FieldList back(t->fields());
  std::vector<int64_t> sizes;
  uint32_t id = 0;
  for (bool more = t->firstRecordId(&id); more; more = t->nextRecordId(&id)) {
    ASSERT_TRUE(t->readRecord(id, back));
    // The new ids have no gaps, so each equals the number of records already walked.
    EXPECT_EQ(id, sizes.size());
    sizes.push_back(back.findField(u"SIZE")->getInt64());
  }
  EXPECT_EQ(sizes, (std::vector<int64_t>{0, 5, 9}));
  FS_Index* index = t->indexes()[0].get();
  IndexScan::Step end = IndexScan::Step::Found;
  EXPECT_EQ(scanIds(*t, index, u"1", &end), (std::vector<uint32_t>{1}));
  EXPECT_EQ(end, IndexScan::Step::End);
  // Old records 0 and 9 share this key; the scan yields the higher id first.
  EXPECT_EQ(scanIds(*t, index, u"2"), (std::vector<uint32_t>{2, 0}));
  // Every chain holds live ids only: the index file has no overflow node beyond the one needed.
  t.close();
  EXPECT_EQ(fileBytes(dir.file("fsc_fil_PATHID.idx")).size(), 524288u + 8);
}

TEST_F(CompactTest, OpenTablesAndMissingTablesAreRefused) {
  // Five deleted beside one live is far over the threshold, so the refusal can only come from the
  // table being open.
  build(1, 5);
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_TRUE(t.open());
  std::vector<uint8_t> before = fileBytes(dir.file("fsc_fil.dat"));
  EXPECT_EQ(t.files->compact(30), 0);
  EXPECT_TRUE(t.files->inUse());
  t.close();
  EXPECT_EQ(fileBytes(dir.file("fsc_fil.dat")), before);
  TestTable missing(dir, u"nothing", true);
  EXPECT_EQ(missing.files->compact(30), 0);
}

// A record that cannot be read stops the compaction and leaves the table's files as they were.
TEST_F(CompactTest, DamagedRecordLeavesTheTableUntouched) {
  // Ids 0 and 1 are deleted, 2 to 4 live. Damaging entry 3 lets record 2 be read first, so the
  // failure comes partway through the live records.
  build(3, 2);
  std::vector<uint8_t> positions = fileBytes(dir.file("fsc_fil.pxx"));
  positions[4 * 3] = 0xF0;  // entry 3 now points far past the data
  positions[4 * 3 + 2] = 0x70;
  writeFileBytes(dir.file("fsc_fil.pxx"), positions);
  std::vector<uint8_t> data = fileBytes(dir.file("fsc_fil.dat"));
  TestTable t(dir, u"fsc_fil", true);
  EXPECT_EQ(t.files->compact(30), 0);
  EXPECT_EQ(fileBytes(dir.file("fsc_fil.dat")), data);
  EXPECT_EQ(fileBytes(dir.file("fsc_fil.pxx")), positions);
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_fil_cpt_idx.dat")));
}

}  // namespace

namespace {

// Compaction puts each new file in place of the old one in one step.
TEST(ReplaceFile, PutsTheNewFileInPlaceOfTheOld) {
  TempDir dir;
  struct Case {
    bool targetExists;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    writeFileBytes(dir.file("new.dat"), {1, 2, 3});
    if (c.targetExists) writeFileBytes(dir.file("old.dat"), {9, 9});
    std::u16string from = dir.win() + u"new.dat", to = dir.win() + u"old.dat";
    EXPECT_EQ(currentPlatform().replaceFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(fileBytes(dir.file("old.dat")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.dat")));
    // The first call moved the source away. A failed replacement must leave the target's bytes
    // alone.
    EXPECT_NE(currentPlatform().replaceFile(from.c_str(), to.c_str()), 0);  // nothing to move
    EXPECT_EQ(fileBytes(dir.file("old.dat")), (std::vector<uint8_t>{1, 2, 3}));
    std::filesystem::remove(dir.file("old.dat"));
  }
}

}  // namespace

namespace {

// A name as the marker file stores it: its length in bytes as 32 bits, low byte first, then the
// UTF-16 units without a terminator. "fsc_fil_PATHID" has 14 units, so it gives 1C 00 00 00 and 28
// bytes.
std::vector<uint8_t> utf16Name(const std::u16string& name) {
  std::vector<uint8_t> out;
  uint32_t bytes = uint32_t(name.size() * 2);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bytes >> (8 * i)));
  for (char16_t c : name) {
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

// A crash while the compacted copies replace the originals, after any number of replacements:
// the next open finishes the switch, so the table is wholly the compacted one.
TEST_F(CompactTest, OpenFinishesASwitchThatACrashInterrupted) {
  build(5, 5);
  TempDir old;
  for (auto& entry : std::filesystem::directory_iterator(dir.native()))
    copyFileBytes(entry.path(), old.native() / entry.path().filename());
  // From here dir holds the compacted files, which serve both as the source of the staged copies
  // and as the expected result; old keeps the files from before.
  TestTable compacted(dir, u"fsc_fil", true);
  ASSERT_EQ(compacted.files->compact(30), 1);
  const char* originals[] = {"fsc_fil.dat", "fsc_fil.pxx", "fsc_fil_PATHID.idx", "fsc_fil_FILENAME.idx"};
  const char* copies[] = {"fsc_fil_cpt.dat", "fsc_fil_cpt.pxx", "fsc_fil_PATHID_cpt.idx",
                          "fsc_fil_FILENAME_cpt.idx"};
  std::vector<uint8_t> marker = utf16Name(u"fsc_fil_PATHID");
  std::vector<uint8_t> second = utf16Name(u"fsc_fil_FILENAME");
  marker.insert(marker.end(), second.begin(), second.end());

  // -1 stages copies without a marker, 0 a marker with nothing replaced yet, 4 everything replaced
  // with the marker still there.
  for (int replaced = -1; replaced <= 4; ++replaced) {
    SCOPED_TRACE(replaced < 0 ? std::string("crash before the marker")
                              : std::to_string(replaced) + " replaced");
    TempDir crashed;
    for (auto& entry : std::filesystem::directory_iterator(old.native()))
      copyFileBytes(entry.path(), crashed.native() / entry.path().filename());
    for (int i = 0; i < 4; ++i) {
      // With replaced at 2, the data and position files are already new, while both indexes are
      // old and their copies still wait under the _cpt names.
      std::filesystem::path target = crashed.file(i < replaced ? originals[i] : copies[i]);
      copyFileBytes(dir.file(originals[i]), target);
    }
    if (replaced >= 0) writeFileBytes(crashed.file("fsc_fil_cpt.ready"), marker);

    TestTable t(crashed, u"fsc_fil", true);
    ASSERT_TRUE(t.open());
    ASSERT_EQ(t->indexes().size(), 2u);
    uint32_t stored = 0, deleted = 0;
    ASSERT_TRUE(t->headerCounts(&stored, &deleted));
    EXPECT_EQ(stored, 5u);
    // Both generations store 5 records, so the deleted count tells them apart: without the marker
    // the old table stands with its 5 deleted.
    EXPECT_EQ(deleted, replaced < 0 ? 5u : 0u);
    // Every record is found through each index with the files of one generation.
    FieldList row(t->fields());
    uint32_t id = 0, found = 0;
    for (bool more = t->firstRecordId(&id); more; more = t->nextRecordId(&id)) {
      ASSERT_TRUE(t->readRecord(id, row));
      std::u16string key = row.findField(u"FILENAME")->getText();
      // Index keys are in upper case, so "n5" has to be looked up as "N5".
      for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
      std::vector<uint32_t> hits = scanIds(*t, t->findIndexByField(u"FILENAME"), key.c_str());
      EXPECT_NE(std::find(hits.begin(), hits.end(), id), hits.end()) << id;
      ++found;
    }
    EXPECT_EQ(found, 5u);
    t.close();
    if (replaced >= 0) {
      for (const char* f : originals) EXPECT_EQ(fileBytes(crashed.file(f)), fileBytes(dir.file(f))) << f;
      for (auto& entry : std::filesystem::directory_iterator(crashed.native()))
        EXPECT_EQ(entry.path().filename().string().find("_cpt"), std::string::npos) << entry.path();
    }
  }
}

// A new table never takes in copies that an older table's interrupted compaction left behind.
TEST_F(CompactTest, CreateDisarmsALeftoverSwitch) {
  build(2, 0);
  // Had the marker stayed in force, the next open would put the 3-byte file in place of the
  // table's data.
  writeFileBytes(dir.file("fsc_fil_cpt.ready"), {});
  writeFileBytes(dir.file("fsc_fil_cpt.dat"), {1, 2, 3});
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_TRUE(t.create(fileSchema()));
  t.close();
  // Open is what finishes a pending switch, so the new table must be closed and opened again to
  // show that none is left.
  ASSERT_TRUE(t.open());
  uint32_t id = 0;
  EXPECT_FALSE(t->firstRecordId(&id));
  EXPECT_EQ(t->fields().count(), 8u);
}

}  // namespace
