// The key filter of index walks: which stored values it tells apart from a key, and that a walk
// through a shared bucket still yields exactly the records of its own key.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/text_utils.h"
#include "criteria/criteria_evaluator.h"
#include "platform/name_rules.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// Schema positions: a text before the indexed fields, so that the filter must skip a field.
constexpr uint32_t NAME_COLUMN = 1, NUMBER_COLUMN = 2, BIG_COLUMN = 3;

class KeyFilterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    table.make(dir, u"kf", GetParam());
    FieldList schema;
    schema.addField(u"PAD", FIELD_TEXT);
    schema.addField(u"NAME", FIELD_TEXT);
    schema.addField(u"N", FIELD_INT32);
    schema.addField(u"BIG", FIELD_INT64);
    ASSERT_TRUE(table.create(schema));
    ASSERT_TRUE(table->createIndex(u"kf_NAME", u"NAME"));
    ASSERT_TRUE(table->createIndex(u"kf_N", u"N"));
    variables.addField(u"n", FIELD_INT32);
    variables.addField(u"name", FIELD_TEXT);
  }
  // Inserts a record and answers its id.
  uint32_t insert(const std::u16string& name, int32_t n, int64_t big) {
    FieldList row(table->fields());
    row.fieldAt(0)->setText(u"pad\u00E9pad");
    row.fieldAt(NAME_COLUMN)->setText(name.c_str());
    row.fieldAt(NUMBER_COLUMN)->setInt32(n);
    row.fieldAt(BIG_COLUMN)->setInt64(big);
    EXPECT_TRUE(table->insertRecord(row));
    return inserted++;
  }
  // The ids a record set yields for criteria with the index key given as the cache engine
  // gives it, walking the index (indexed) or, after the index choice is dropped, every record.
  std::vector<uint32_t> select(CriteriaEvaluator& criteria, const CriteriaValue& key) {
    criteria.setVariables(&variables);
    EXPECT_TRUE(criteria.setIndexKey(key));
    FS_RecordSet* set = nullptr;
    table->openRecordSet(&set);
    set->setCriteria(&criteria, false);
    EXPECT_NE(set->index(), nullptr);
    std::vector<uint32_t> ids;
    for (bool more = set->moveFirst(); more && ids.size() < 1000; more = set->moveNext())
      ids.push_back(set->currentId());
    table->closeRecordSet(&set);
    return ids;
  }
  // Every id in the bucket chain of keyText (what the index alone hands out).
  std::vector<uint32_t> chain(const char16_t* indexName, const char16_t* keyText) {
    return chainIds(table->findIndexByName(indexName), keyText);
  }
  TempDir dir;
  TestTable table;
  FieldList variables;
  uint32_t inserted = 0;
};

std::u16string digits(uint32_t n) {
  char16_t buffer[16];
  return formatUInt32(n, buffer);
}

// The key form of a text: folded by the system's fold, as the index folds it.
std::u16string upper(const std::u16string& text) {
  return nameKey(systemNameFold(), text.c_str());
}

// Two different numbers whose key texts share a hash bucket.
std::pair<uint32_t, uint32_t> numbersSharingABucket() {
  std::vector<uint32_t> owner(INDEX_BUCKETS, INDEX_NONE);
  for (uint32_t n = 0;; ++n) {
    uint32_t bucket = indexBucketOf(digits(n).c_str());
    if (owner[bucket] != INDEX_NONE) return {owner[bucket], n};
    owner[bucket] = n;
  }
}

// Two file names of different letters whose upper-case keys share a hash bucket.
std::pair<std::u16string, std::u16string> namesSharingABucket() {
  std::vector<int> owner(INDEX_BUCKETS, -1);
  for (int n = 0;; ++n) {
    uint32_t bucket = indexBucketOf(upper(u"file" + toU16(std::to_string(n)) + u".dll").c_str());
    if (owner[bucket] >= 0)
      return {u"file" + toU16(std::to_string(owner[bucket])) + u".dll",
              u"file" + toU16(std::to_string(n)) + u".dll"};
    owner[bucket] = n;
  }
}

struct FilterCase {
  const char* what;
  std::u16string name;
  int32_t number;
  int64_t big;
  uint32_t field;
  std::u16string key;  // in key form (upper case, or digits)
  bool mayHaveKey;
};

TEST_P(KeyFilterTest, TellsApartOnlyValuesWhoseKeyCertainlyDiffers) {
  const FilterCase cases[] = {
      {"same text, other case", u"abc.dll", 0, 0, NAME_COLUMN, u"ABC.DLL", true},
      {"one ASCII letter differs", u"abd.dll", 0, 0, NAME_COLUMN, u"ABC.DLL", false},
      {"text one unit shorter", u"abc.dl", 0, 0, NAME_COLUMN, u"ABC.DLL", false},
      {"text one unit longer", u"abc.dlll", 0, 0, NAME_COLUMN, u"ABC.DLL", false},
      {"empty text, empty key", u"", 0, 0, NAME_COLUMN, u"", true},
      {"empty text, key of one unit", u"", 0, 0, NAME_COLUMN, u"A", false},
      {"accented text, its own key", u"\u00E9t\u00E9", 0, 0, NAME_COLUMN, upper(u"\u00E9t\u00E9"), true},
      // Letters beyond A to Z fold too: the other case has the same key.
      {"accented letter in the other case", u"\u00E9t\u00E9", 0, 0, NAME_COLUMN, upper(u"\u00C9T\u00C9"),
       true},
      {"Greek letters in the other case", u"\u03b1\u03b2", 0, 0, NAME_COLUMN, upper(u"\u0391\u0392"), true},
      {"accented text, ASCII letter differs", u"\u00E9x", 0, 0, NAME_COLUMN, upper(u"\u00E9Y"), false},
      {"Kelvin sign against the letter k", u"k", 0, 0, NAME_COLUMN, u"\u212A", false},
      {"number with its own digits", u"x", 7, 0, NUMBER_COLUMN, u"7", true},
      {"number with other digits", u"x", 8, 0, NUMBER_COLUMN, u"7", false},
      {"number sharing leading digits", u"x", 70, 0, NUMBER_COLUMN, u"7", false},
      {"minus one as unsigned 32-bit", u"x", -1, 0, NUMBER_COLUMN, u"4294967295", true},
      {"number against a text key", u"x", 7, 0, NUMBER_COLUMN, u"ABC", false},
      {"64-bit value by its low 32 bits", u"x", 0, 4294967303LL, BIG_COLUMN, u"7", true},
      {"64-bit value with other low bits", u"x", 0, 17, BIG_COLUMN, u"7", false},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t id = insert(c.name, c.number, c.big);
    EXPECT_EQ(table->recordMayHaveKey(id, c.field, c.key.c_str(), c.key.size()), c.mayHaveKey);
  }
  // What cannot be judged is left to the read: a deleted record, an id past the end, a field
  // position outside the schema.
  uint32_t id = insert(u"abd.dll", 8, 0);
  EXPECT_FALSE(table->recordMayHaveKey(id, NAME_COLUMN, u"ABC.DLL", 7));
  ASSERT_TRUE(table->deleteRecord(id));
  EXPECT_TRUE(table->recordMayHaveKey(id, NAME_COLUMN, u"ABC.DLL", 7));
  EXPECT_TRUE(table->recordMayHaveKey(id + 100, NAME_COLUMN, u"ABC.DLL", 7));
  EXPECT_TRUE(table->recordMayHaveKey(0, 9, u"ABC.DLL", 7));
}

// Records of a and b whose keys share a bucket (both as numbers and as names). Criteria that
// select every record ("[N]>=0") with the key of a: the records of b, which the criteria would
// select, hold another key and are passed over; the records of a come newest first, as the
// chain holds them.
TEST_P(KeyFilterTest, WalkThroughASharedBucketYieldsOnlyTheKeysRecords) {
  std::pair<uint32_t, uint32_t> numbers = numbersSharingABucket();
  std::pair<std::u16string, std::u16string> names = namesSharingABucket();
  std::vector<uint32_t> ofA;
  for (int i = 0; i < 6; ++i) {
    bool a = i % 2 == 0;
    uint32_t id = insert(a ? names.first : names.second, int32_t(a ? numbers.first : numbers.second), i);
    if (a) ofA.push_back(id);
  }
  std::reverse(ofA.begin(), ofA.end());
  // The chains really hold both keys' records.
  ASSERT_EQ(chain(u"kf_N", digits(numbers.first).c_str()).size(), 6u);
  ASSERT_EQ(chain(u"kf_NAME", upper(names.first).c_str()).size(), 6u);

  struct WalkCase {
    const char* what;
    const char16_t* criteria;
    const char16_t* keyField;
    bool textKey;
    std::vector<uint32_t> expected;
  };
  const WalkCase walks[] = {
      {"numeric key, criteria select all", u"[N]>=0", u"N", false, ofA},
      {"numeric key, criteria on the key", u"[N]==n", u"N", false, ofA},
      {"text key, criteria select all", u"[N]>=0", u"NAME", true, ofA},
      {"text key in other case, criteria on the key", u"[NAME]==name", u"NAME", true, ofA},
  };
  variables.findField(u"n")->setInt32(int32_t(numbers.first));
  variables.findField(u"name")->setText(names.first.c_str());
  for (const WalkCase& w : walks) {
    SCOPED_TRACE(w.what);
    CriteriaEvaluator criteria(w.criteria);
    CriteriaValue key;
    if (w.textKey) {
      key.setText(upper(names.first).c_str());
      key.type = CriteriaValue::STRING;
    } else {
      key.setNumber(numbers.first);
    }
    key.setName(w.keyField);
    EXPECT_EQ(select(criteria, key), w.expected);
  }
}

// A record of the key that is damaged after its key field still ends the walk with a failed
// read, as it did before the filter.
TEST_P(KeyFilterTest, DamagedRecordOfTheKeyStillFailsTheWalk) {
  insert(u"a.dll", 5, 1);
  insert(u"b.dll", 5, 1LL << 40);  // newest: first in the chain, its last field is cut below
  table.close();
  std::vector<uint8_t> bytes = fileBytes(dir.file("kf.dat"));
  bytes.pop_back();
  writeFileBytes(dir.file("kf.dat"), bytes);
  ASSERT_TRUE(table.open());
  CriteriaEvaluator criteria(u"[N]==n");
  variables.findField(u"n")->setInt32(5);
  CriteriaValue key;
  key.setNumber(5);
  key.setName(u"N");
  EXPECT_TRUE(select(criteria, key).empty());
  EXPECT_TRUE(table->recordMayHaveKey(1, NUMBER_COLUMN, u"5", 1));
  EXPECT_TRUE(table->recordMayHaveKey(1, BIG_COLUMN, u"7", 1));  // the cut field cannot be judged
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, KeyFilterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Compressed" : "Plain";
                         });

}  // namespace
