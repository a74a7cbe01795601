// Index scans: the matches of a key in chain order, records passed over (deleted ones, and those
// whose stored key differs), and every kind of chain damage told apart from the chain's end.
#include "store/index_scan.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/little_endian.h"
#include "base/text_utils.h"
#include "store_test_util.h"

namespace {

std::u16string digits(uint32_t n) {
  char16_t buffer[16];
  return formatUInt32(n, buffer);
}

class IndexScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FieldList schema;
    schema.addField(u"NAME", FIELD_TEXT);
    schema.addField(u"N", FIELD_INT32);
    ASSERT_TRUE(table.create(schema));
    ASSERT_TRUE(table->createIndex(u"sc_N", u"N"));
  }
  void insert(int32_t n) {
    FieldList row(table->fields());
    row.fieldAt(0)->setText(u"x");
    row.fieldAt(1)->setInt32(n);
    ASSERT_TRUE(table->insertRecord(row));
  }
  std::vector<uint32_t> scan(uint32_t n, IndexScan::Step* end) {
    return scanIds(*table, table->findIndexByName(u"sc_N"), digits(n).c_str(), end);
  }
  TempDir dir;
  TestTable table{dir, u"sc", true};
};

TEST_F(IndexScanTest, AnswersTheLiveMatchesNewestFirstThenEnd) {
  for (int i = 0; i < 3; ++i) insert(5);
  insert(6);
  IndexScan::Step end = IndexScan::Step::Found;
  EXPECT_EQ(scan(5, &end), (std::vector<uint32_t>{2, 1, 0}));
  EXPECT_EQ(end, IndexScan::Step::End);
  ASSERT_TRUE(table->deleteRecord(1));
  EXPECT_EQ(scan(5, &end), (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(end, IndexScan::Step::End);
  EXPECT_TRUE(scan(7, &end).empty());
  EXPECT_EQ(end, IndexScan::Step::End);
  // The end stays the end; a scan without index or key finds nothing.
  IndexScan done(*table, table->findIndexByName(u"sc_N"), u"6");
  EXPECT_EQ(done.next(), IndexScan::Step::Found);
  EXPECT_EQ(done.id(), 3u);
  EXPECT_EQ(done.next(), IndexScan::Step::End);
  EXPECT_EQ(done.next(), IndexScan::Step::End);
  EXPECT_EQ(IndexScan().next(), IndexScan::Step::End);
  EXPECT_EQ(IndexScan(*table, nullptr, u"5").next(), IndexScan::Step::End);
  EXPECT_EQ(IndexScan(*table, table->findIndexByName(u"sc_N"), nullptr).next(), IndexScan::Step::End);
}

// Records of another number in the same bucket are in the chain but are no matches.
TEST_F(IndexScanTest, PassesOverRecordsThatOnlyShareTheBucket) {
  std::vector<uint32_t> owner(INDEX_BUCKETS, INDEX_NONE);
  uint32_t a = 0, b = 0;
  for (uint32_t n = 0;; ++n) {
    uint32_t bucket = indexBucketOf(digits(n).c_str());
    if (owner[bucket] != INDEX_NONE) {
      a = owner[bucket];
      b = n;
      break;
    }
    owner[bucket] = n;
  }
  insert(int32_t(a));
  insert(int32_t(b));
  insert(int32_t(a));
  ASSERT_EQ(chainIds(table->findIndexByName(u"sc_N"), digits(a).c_str()), (std::vector<uint32_t>{2, 1, 0}));
  IndexScan::Step end = IndexScan::Step::Found;
  EXPECT_EQ(scan(a, &end), (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(end, IndexScan::Step::End);
  EXPECT_EQ(scan(b, &end), (std::vector<uint32_t>{1}));
}

// The chain of 5 is head (id 2) -> node 65537 (id 1) -> node 65536 (id 0). Each damage gives the
// matches before it, then Damaged.
TEST_F(IndexScanTest, TellsDamageFromTheChainsEnd) {
  for (int i = 0; i < 3; ++i) insert(5);
  table.close();
  const size_t head = size_t(indexBucketOf(u"5")) * 8, node0 = 65536 * 8, node1 = 65537 * 8;
  struct Case {
    const char* what;
    size_t at;  // byte offset of the word changed
    uint32_t value;
    std::vector<uint32_t> ids;
  };
  const Case cases[] = {
      {"empty head with a link", head, INDEX_NONE, {}},
      {"link into the bucket table", head + 4, 5, {2}},
      {"link past the file", head + 4, 0x00FFFFFF, {2}},
      {"node linking to itself", node1 + 4, 65537, {2, 1}},
      {"node linking forward", node0 + 4, 65537, {2, 1, 0}},
      {"id past the position file", node1, 1000, {2}},
  };
  std::vector<uint8_t> sound = fileBytes(dir.file("sc_N.idx"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = sound;
    storeLE32(bytes.data() + c.at, c.value);
    writeFileBytes(dir.file("sc_N.idx"), bytes);
    ASSERT_TRUE(table.open());
    IndexScan::Step end = IndexScan::Step::Found;
    EXPECT_EQ(scan(5, &end), c.ids);
    EXPECT_EQ(end, IndexScan::Step::Damaged);
    table.close();
  }
}

}  // namespace
