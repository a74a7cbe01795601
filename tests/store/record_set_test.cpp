// Record sets: walks with and without criteria and indexes, and changes through the buffer.
#include <gtest/gtest.h>

#include <memory>

#include "criteria/criteria_evaluator.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// Walks a record set over a compressed files table in a temporary directory and compares the
// visited ids with the ones the inserted rows must give. SetUp creates the table first and then
// opens the set through it, so both look at the same records. Tests fill the table with
// insertFiles, choose criteria on the set, and collect ids with walk or with a loop of their own
// when they change records on the way. Ids start at 0 and follow insertion order, so in a fresh
// table the row numbered i has id i.
class RecordSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table.create(fileSchema()));
    variables.addField(u"pathid", FIELD_INT32);
    variables.addField(u"filename", FIELD_TEXT);
    table->openRecordSet(&set);
    ASSERT_NE(set, nullptr);
  }
  void insertFiles(int count) {
    FieldList row(table->fields());
    for (int i = 0; i < count; ++i) {
      // Row 12 becomes f12.txt with PATHID 2 and SIZE 12, so expected ids can be worked out from
      // name, path id or size alone.
      setFileRow(row, u"f" + toU16(std::to_string(i)) + u".txt", i % 10, i);
      ASSERT_TRUE(table->insertRecord(row));
    }
  }
  // The ids a walk of set visits.
  std::vector<uint32_t> walk() {
    std::vector<uint32_t> ids;
    // The cap turns a walk that never ends into a failed comparison instead of a hang.
    for (bool more = set->moveFirst(); more && ids.size() < 100000; more = set->moveNext())
      ids.push_back(set->currentId());
    return ids;
  }
  // Declared before table, which is built from it; members are destroyed in reverse order, so the
  // table goes before its directory is removed.
  TempDir dir;
  TestTable table{dir, u"fsc_fil", true};
  FieldList variables;
  FS_RecordSet* set = nullptr;
};

TEST_F(RecordSetTest, EmptyAndDeletedTablesYieldNothing) {
  EXPECT_FALSE(set->moveFirst());
  insertFiles(3);
  for (uint32_t id = 0; id < 3; ++id) ASSERT_TRUE(table->deleteRecord(id));
  EXPECT_FALSE(set->moveFirst());
}

TEST_F(RecordSetTest, WalksEveryLiveRecordInIdOrderWithoutCriteria) {
  insertFiles(25);
  ASSERT_TRUE(table->deleteRecord(3));
  std::vector<uint32_t> ids = walk();
  // 25 records less the deleted one; id 3 is skipped, so position 3 of the walk holds id 4.
  ASSERT_EQ(ids.size(), 24u);
  EXPECT_EQ(ids[2], 2u);
  EXPECT_EQ(ids[3], 4u);
  ASSERT_TRUE(set->moveFirst());
  EXPECT_EQ(std::u16string(set->getText(u"FILENAME")), u"f0.txt");
  EXPECT_EQ(set->getInt64(u"SIZE"), 0);
  EXPECT_EQ(set->getInt32(u"NOSUCHFIELD"), 0);
  EXPECT_EQ(set->getText(u"NOSUCHFIELD"), nullptr);
  EXPECT_EQ(set->getText(u"filename"), nullptr);  // names are exact
}

// With an index over PATHID the walk visits one bucket, newest first; without it, every
// record in id order; both select the same records.
TEST_F(RecordSetTest, IndexedAndFullWalksSelectTheSameRecords) {
  insertFiles(100);
  CriteriaEvaluator criteria(u"[PATHID]==pathid");
  criteria.setVariables(&variables);
  variables.findField(u"pathid")->setInt32(7);
  // The criteria compare with a variable, so the test supplies the index key itself: the number 7
  // under the column name PATHID, equal to the variable's value.
  CriteriaValue key;
  key.setNumber(7);
  key.setName(u"PATHID");
  ASSERT_TRUE(criteria.setIndexKey(key));

  // No index exists yet, so the key goes unused and the walk tests all 100 records, giving 7, 17,
  // up to 97.
  ASSERT_TRUE(set->setCriteria(&criteria, false));
  EXPECT_EQ(set->index(), nullptr);
  std::vector<uint32_t> full = walk();
  std::vector<uint32_t> expected;
  for (uint32_t i = 7; i < 100; i += 10) expected.push_back(i);
  EXPECT_EQ(full, expected);

  ASSERT_TRUE(table->createIndex(u"fsc_fil_PATHID", u"PATHID"));
  // Set again after createIndex, so that the choice of an index is made with the new one present.
  ASSERT_TRUE(set->setCriteria(&criteria, false));
  ASSERT_NE(set->index(), nullptr);
  EXPECT_EQ(std::u16string(set->keyText()), u"7");
  std::vector<uint32_t> indexed = walk();
  // The ten matches come back as 97, 87, down to 7, hence the reversed expectation.
  EXPECT_EQ(indexed, std::vector<uint32_t>(expected.rbegin(), expected.rend()));

  // Dropping the criteria selects every live record again.
  ASSERT_TRUE(set->setCriteria(nullptr, false));
  EXPECT_EQ(set->index(), nullptr);
  EXPECT_EQ(walk().size(), 100u);
}

TEST_F(RecordSetTest, TextKeysFindTheirBucketInAnyLetterCase) {
  insertFiles(30);
  ASSERT_TRUE(table->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
  CriteriaEvaluator criteria(u"[FILENAME]==\"F12.TXT\"");
  ASSERT_TRUE(set->setCriteria(&criteria, false));
  ASSERT_NE(set->index(), nullptr);
  // The key text keeps the spelling of the criteria; the stored name is f12.txt, so the bucket
  // must be found without regard to case.
  EXPECT_EQ(std::u16string(set->keyText()), u"F12.TXT");
  EXPECT_EQ(walk(), std::vector<uint32_t>{12});
  ASSERT_TRUE(set->setCriteria(&criteria, true));  // case-sensitive: f12.txt != F12.TXT
  EXPECT_TRUE(walk().empty());
}

TEST_F(RecordSetTest, CriteriaThatCannotBeEvaluatedSelectNothing) {
  insertFiles(10);
  CriteriaEvaluator unknownField(u"[NOSUCH]==1");
  // Accepted here although the field does not exist; the failure shows only as a walk that finds
  // nothing.
  ASSERT_TRUE(set->setCriteria(&unknownField, false));
  EXPECT_FALSE(set->moveFirst());
  CriteriaEvaluator empty(u"");
  ASSERT_TRUE(set->setCriteria(&empty, false));  // an empty text is no criteria
  EXPECT_EQ(walk().size(), 10u);
}

// Criteria that read one field judge each record on that field alone; a record they select is
// in the buffer whole, as readRecord loads it.
TEST_F(RecordSetTest, SelectedRecordsAreLoadedWholeWhenCriteriaReadOneField) {
  insertFiles(30);
  struct Case {
    const char16_t* criteria;
    std::vector<uint32_t> ids;
  };
  // Among f0.txt to f29.txt, F2* takes f2.txt and the ten names from f20.txt on. The last case
  // reads two fields: PATHID 3 gives 3, 13 and 23, and SIZE below 20 drops 23.
  const Case cases[] = {
      {u"[FILENAME]=={\"F2*\"}", {2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {u"[SIZE]>27", {28, 29}},
      {u"[PATHID]==3 && [SIZE]<20", {3, 13}},
  };
  // A second buffer, so that the reference read does not overwrite the set's own fields, which are
  // compared with it.
  FieldList whole(table->fields());
  for (const Case& c : cases) {
    CriteriaEvaluator criteria(c.criteria);
    ASSERT_TRUE(set->setCriteria(&criteria, false));
    std::vector<uint32_t> ids;
    for (bool more = set->moveFirst(); more; more = set->moveNext()) {
      ids.push_back(set->currentId());
      ASSERT_TRUE(table->readRecord(set->currentId(), whole));
      for (uint32_t i = 0; i < whole.count(); ++i) {
        const Field* expected = whole.fieldAt(i);
        const Field* loaded = set->fields()->fieldAt(i);
        EXPECT_EQ(loaded->isNull(), expected->isNull()) << i;
        if (expected->type() == FIELD_TEXT) {
          EXPECT_EQ(std::u16string(loaded->getText()), std::u16string(expected->getText())) << i;
        } else {
          EXPECT_EQ(loaded->getInt64(), expected->getInt64()) << i;
        }
      }
    }
    EXPECT_FALSE(set->readFailed());
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(RecordSetTest, DeleteCurrentThenMoveNextContinues) {
  insertFiles(6);
  std::vector<uint32_t> seen;
  for (bool more = set->moveFirst(); more; more = set->moveNext()) {
    seen.push_back(set->currentId());
    if (set->currentId() % 2 == 1) continue;
    // The deleted id still serves as the place to go on from: after 0 is deleted, moveNext reaches
    // 1.
    ASSERT_TRUE(set->deleteCurrent());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 3, 5}));
}

TEST_F(RecordSetTest, AddNewKeepsTheCurrentIdAndUpdateMovesInCompressedTables) {
  insertFiles(2);
  ASSERT_TRUE(set->moveFirst());
  set->setText(u"FILENAME", u"new.txt");
  set->setInt32(u"PATHID", 3);
  // Stores the edited buffer as a new record with id 2, while the set stays on record 0.
  ASSERT_TRUE(set->addNew());
  EXPECT_EQ(set->currentId(), 0u);
  EXPECT_EQ(walk().size(), 3u);

  // Updating record 0 in an id-order walk meets it again at its new id.
  std::vector<uint32_t> seen;
  for (bool more = set->moveFirst(); more && seen.size() < 10; more = set->moveNext()) {
    seen.push_back(set->currentId());
    // Updates once only. Each update appends a record at a higher id, so updating at every step
    // would keep giving this walk new records to meet; the limit of 10 bounds it in any case.
    if (seen.size() == 1) {
      set->setInt64(u"SIZE", 999);
      ASSERT_TRUE(set->update());
    }
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 2, 3}));
  FieldList back(table->fields());
  ASSERT_TRUE(table->readRecord(3, back));
  EXPECT_EQ(back.findField(u"SIZE")->getInt64(), 999);
  // The update moved the record from id 0 to id 3, so the old id no longer reads.
  EXPECT_FALSE(table->readRecord(0, back));
}

TEST_F(RecordSetTest, IndexWalkDoesNotMeetItsOwnUpdates) {
  insertFiles(30);
  ASSERT_TRUE(table->createIndex(u"fsc_fil_PATHID", u"PATHID"));
  CriteriaEvaluator criteria(u"[PATHID]==4");
  ASSERT_TRUE(set->setCriteria(&criteria, false));
  ASSERT_NE(set->index(), nullptr);
  std::vector<uint32_t> seen;
  for (bool more = set->moveFirst(); more && seen.size() < 10; more = set->moveNext()) {
    seen.push_back(set->currentId());
    // Even with no field changed the record gets a new id: 24 becomes 30, 14 becomes 31 and 4
    // becomes 32. The new entries come ahead of the walk's place in the newest-first order, so it
    // does not reach them.
    ASSERT_TRUE(set->update());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{24, 14, 4}));
  EXPECT_EQ(walk(), (std::vector<uint32_t>{32, 31, 30}));
}

TEST_F(RecordSetTest, CloseRecordSetOnlyForItsOwnTable) {
  TestTable other(dir, u"other", true);
  ASSERT_TRUE(other.create(fileSchema()));
  FS_RecordSet* mine = set;
  EXPECT_FALSE(other->closeRecordSet(&mine));
  EXPECT_EQ(mine, set);
  EXPECT_TRUE(table->closeRecordSet(&set));
  EXPECT_EQ(set, nullptr);
  // set is null after the successful close, so this call covers a pointer to a null set, and the
  // next one a null argument.
  EXPECT_FALSE(table->closeRecordSet(&set));
  EXPECT_FALSE(table->closeRecordSet(nullptr));
}

}  // namespace
