// Which field of a record's list an index takes its key from: the field named as the index's
// field, wherever the list holds it, also when consecutive records come in lists laid out
// differently or holding that name twice.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

class IndexFieldLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    FieldList schema;
    ASSERT_TRUE(schema.addField(u"LEFT", FIELD_TEXT));
    ASSERT_TRUE(schema.addField(u"RIGHT", FIELD_TEXT));
    ASSERT_TRUE(table.create(schema));
    ASSERT_TRUE(table->createIndex(u"pairs_RIGHT", u"RIGHT"));
  }
  // A list of two text fields with these names and values.
  static FieldList list(const char16_t* firstName, const char16_t* first, const char16_t* secondName,
                        const char16_t* second) {
    FieldList fields;
    fields.addField(firstName, FIELD_TEXT);
    fields.addField(secondName, FIELD_TEXT);
    fields.fieldAt(0)->setText(first);
    fields.fieldAt(1)->setText(second);
    return fields;
  }
  // The ids the index holds under key (upper case), in chain order.
  std::vector<uint32_t> idsUnder(const char16_t* key) {
    return chainIds(table->findIndexByName(u"pairs_RIGHT"), key);
  }

  TempDir dir;
  TestTable table{dir, u"pairs", true};
};

TEST_F(IndexFieldLookup, TheKeyComesFromTheFieldOfThatNameInEachList) {
  ASSERT_TRUE(table->insertRecord(list(u"LEFT", u"l0", u"RIGHT", u"r0")));  // id 0: schema order
  ASSERT_TRUE(table->insertRecord(list(u"RIGHT", u"r1", u"LEFT", u"l1")));  // id 1: the other way round
  ASSERT_TRUE(table->insertRecord(list(u"LEFT", u"l2", u"RIGHT", u"r2")));  // id 2: schema order again
  EXPECT_EQ(idsUnder(u"R0"), std::vector<uint32_t>{0});
  EXPECT_EQ(idsUnder(u"R1"), std::vector<uint32_t>{1});
  EXPECT_EQ(idsUnder(u"R2"), std::vector<uint32_t>{2});
  EXPECT_TRUE(idsUnder(u"L1").empty());
}

TEST_F(IndexFieldLookup, ANameHeldTwiceGivesTheFirstFieldsKey) {
  ASSERT_TRUE(table->insertRecord(list(u"LEFT", u"l0", u"RIGHT", u"r0")));  // the index finds RIGHT second
  ASSERT_TRUE(table->insertRecord(list(u"RIGHT", u"first", u"RIGHT", u"second")));
  EXPECT_EQ(idsUnder(u"FIRST"), std::vector<uint32_t>{1});
  EXPECT_TRUE(idsUnder(u"SECOND").empty());
}

TEST_F(IndexFieldLookup, AListWithoutTheIndexedFieldIsRefused) {
  EXPECT_FALSE(table->insertRecord(list(u"LEFT", u"l0", u"OTHER", u"o0")));
}

}  // namespace
