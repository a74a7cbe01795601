// Damage made visible: over a table whose files are truncated, zero-filled or replaced by random
// bytes, a table either refuses to open or every walk through a record set (over every record
// or through an index) either answers exactly what the sound table answers or ends with
// readFailed() set. A walk never ends as if the table ended where the damage begins.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "criteria/criteria_evaluator.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

const int ROW_COUNT = 40;
const char* const CACHE_FILES[] = {"fsc_fil.dat",
                                   "fsc_fil.pxx",
                                   "fsc_fil_idx.dat",
                                   "fsc_fil_FILENAME.idx",
                                   "fsc_fil_SHORTFILENAME.idx",
                                   "fsc_fil_PATHID.idx"};
// Criteria of the walks: none (every record), one key per index, and one without a key.
const char16_t* const CRITERIA_TEXTS[] = {u"",
                                          u"[PATHID]==0",
                                          u"[PATHID]==3",
                                          u"[FILENAME]==\"name7.txt\"",
                                          u"[SHORTFILENAME]==\"NAME13.TXT\"",
                                          u"[PATHID]==2 && [FILENAME]==\"name22.txt\"",
                                          u"[SIZE]>=0",
                                          u"[FILENAME]=={\"name1*\",\"*7.txt\"}"};

std::u16string rowName(int i) {
  return u"name" + toU16(std::to_string(i)) + u".txt";
}

struct WalkAnswer {
  std::vector<uint32_t> ids;
  bool readFailed = false;
};

// The ids a record set yields for criteria, and whether it ended at damage.
WalkAnswer walk(FS_Table& table, const char16_t* criteria) {
  CriteriaEvaluator evaluator(criteria);
  FS_RecordSet* set = nullptr;
  table.openRecordSet(&set);
  WalkAnswer answer;
  set->setCriteria(criteria[0] ? &evaluator : nullptr, false);
  bool more = set->moveFirst();
  for (; more && answer.ids.size() < 10000; more = set->moveNext()) answer.ids.push_back(set->currentId());
  answer.readFailed = set->readFailed();
  table.closeRecordSet(&set);
  std::sort(answer.ids.begin(), answer.ids.end());
  return answer;
}

class DamageVisibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestTable t(dir, u"fsc_fil", true);
    ASSERT_TRUE(t.create(fileSchema()));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_SHORTFILENAME", u"SHORTFILENAME"));
    ASSERT_TRUE(t->createIndex(u"fsc_fil_PATHID", u"PATHID"));
    FieldList row(t->fields());
    for (int i = 0; i < ROW_COUNT; ++i) {
      setFileRow(row, rowName(i), i % 4, i);
      ASSERT_TRUE(t->insertRecord(row));
    }
    for (uint32_t id : {5u, 6u, 30u}) ASSERT_TRUE(t->deleteRecord(id));
    for (const char16_t* criteria : CRITERIA_TEXTS) {
      WalkAnswer answer = walk(*t, criteria);
      ASSERT_FALSE(answer.readFailed);
      expected.push_back(answer.ids);
    }
    ASSERT_EQ(expected[0].size(), size_t(ROW_COUNT - 3));
    t.close();
    for (const char* f : CACHE_FILES) pristine.push_back(fileBytes(dir.file(f)));
  }

  // Puts the sound files back, then bytes in place of file f.
  void damage(size_t f, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < pristine.size(); ++i) writeFileBytes(dir.file(CACHE_FILES[i]), pristine[i]);
    writeFileBytes(dir.file(CACHE_FILES[f]), bytes);
  }

  // Opens the table over the damaged files; every walk must answer as the sound table did or
  // report the damage (counted in *reported). Answers whether the table opened.
  bool checkWalks(int* reported = nullptr) {
    TestTable t(dir, u"fsc_fil", true);
    if (!t.open()) return false;
    for (size_t q = 0; q < expected.size(); ++q) {
      SCOPED_TRACE("criteria " + std::to_string(q));
      WalkAnswer answer = walk(*t, CRITERIA_TEXTS[q]);
      if (!answer.readFailed) {
        EXPECT_EQ(answer.ids, expected[q]);
      } else if (reported) {
        ++*reported;
      }
    }
    return true;
  }

  TempDir dir;
  std::vector<std::vector<uint8_t>> pristine;
  std::vector<std::vector<uint32_t>> expected;
};

TEST_F(DamageVisibleTest, SoundTableAnswersWithoutReadFailures) {
  EXPECT_TRUE(checkWalks());
}

// Every file of the table cut to half and to other lengths, zero-filled, and filled with random
// bytes (deterministic seeds).
TEST_F(DamageVisibleTest, DamagedFilesNeverAnswerWithPartOfTheTable) {
  std::mt19937 random(1224);
  int refused = 0, reported = 0;
  for (size_t f = 0; f < pristine.size(); ++f) {
    const std::vector<uint8_t>& sound = pristine[f];
    std::vector<std::pair<std::string, std::vector<uint8_t>>> variants;
    for (size_t cut : {sound.size() / 2, sound.size() / 3, sound.size() - 1, sound.size() - 5})
      variants.push_back(
          {"cut to " + std::to_string(cut), std::vector<uint8_t>(sound.begin(), sound.begin() + cut)});
    variants.push_back({"zero-filled", std::vector<uint8_t>(sound.size(), 0)});
    for (int r = 0; r < 3; ++r) {
      std::vector<uint8_t> bytes(sound.size());
      for (uint8_t& b : bytes) b = uint8_t(random());
      variants.push_back({"random " + std::to_string(r), bytes});
    }
    for (const auto& variant : variants) {
      SCOPED_TRACE(std::string(CACHE_FILES[f]) + " " + variant.first);
      damage(f, variant.second);
      if (!checkWalks(&reported)) ++refused;
    }
  }
  // Damage was seen both ways: by the open and by walks over a table that opened.
  EXPECT_GT(refused, 0);
  EXPECT_GT(reported, 0);
}

// A zero-filled index: its buckets link to node 0, which breaks every chain's order.
TEST_F(DamageVisibleTest, ZeroFilledIndexReportsItsWalksAsFailed) {
  damage(5, std::vector<uint8_t>(pristine[5].size(), 0));
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_TRUE(t.open());
  WalkAnswer answer = walk(*t, u"[PATHID]==3");
  EXPECT_TRUE(answer.readFailed);
  // A walk over every record does not use the index and is whole.
  answer = walk(*t, u"[SIZE]>=0");
  EXPECT_FALSE(answer.readFailed);
  EXPECT_EQ(answer.ids, expected[6]);
}

// A record cut by the end of the data file fails its read: the walk says so instead of ending.
TEST_F(DamageVisibleTest, RecordCutByTheEndOfTheDataFileFailsTheWalk) {
  std::vector<uint8_t> data = pristine[0];
  data.resize(data.size() - 2);
  damage(0, data);
  TestTable t(dir, u"fsc_fil", true);
  ASSERT_TRUE(t.open());
  WalkAnswer answer = walk(*t, u"");
  EXPECT_TRUE(answer.readFailed);
  EXPECT_EQ(answer.ids.size(), expected[0].size() - 1);
  // Criteria that read one field load only that field, yet the record is checked whole.
  answer = walk(*t, u"[FILENAME]=={\"*.txt\"}");
  EXPECT_TRUE(answer.readFailed);
  EXPECT_EQ(answer.ids.size(), expected[0].size() - 1);
  // The selection simply ending is no failure.
  answer = walk(*t, u"[FILENAME]==\"name7.txt\"");
  EXPECT_FALSE(answer.readFailed);
  EXPECT_EQ(answer.ids, expected[3]);
}

}  // namespace
