// Hash indexes: the index file's bytes, chains, lookups that skip deleted records, the catalog.
#include <gtest/gtest.h>

#include <memory>

#include "base/text_utils.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// Checks hash indexes through a table in a temporary directory: the tests insert, update and
// delete records, then look keys up by scan or compare the files' bytes. SetUp creates the
// compressed table without an index, so each test chooses whether its index exists before the
// records or is built over them. Lookups answer record ids, which count from 0 in insertion order
// and are not the values of the ID field. Tests that read or change files close the table first
// and open it again where they go on using it.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(table.create(directorySchema())); }
  // The id here is the value of the ID field, not the record id that lookups and deleteRecord use:
  // the first insert(1, ...) of a test makes record 0.
  void insert(int32_t id, const char16_t* path, int32_t parent) {
    FieldList row(table->fields());
    setDirectoryRow(row, id, path, parent, 0);
    ASSERT_TRUE(table->insertRecord(row));
  }
  // Every id that a scan of index for key yields, in chain order.
  std::vector<uint32_t> lookup(const char16_t* indexName, const char16_t* key) {
    return scanIds(*table, table->findIndexByName(indexName), key);
  }
  TempDir dir;
  TestTable table{dir, u"fsc_dir", true};
};

TEST_F(IndexTest, NewIndexFileIsAllEmptyBuckets) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PATHNAME", u"PATHNAME"));
  table.close();
  std::vector<uint8_t> bytes = fileBytes(dir.file("fsc_dir_PATHNAME.idx"));
  // 65536 buckets of 8 bytes each, an id word and a link word. Filled with 0xFF, both words read
  // 0xFFFFFFFF, which marks a bucket without records.
  ASSERT_EQ(bytes.size(), 524288u);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(0xFF)), 524288);
  // Catalog: status n, name, field name.
  std::vector<uint8_t> catalog = fileBytes(dir.file("fsc_dir_idx.dat"));
  // The status takes 2 bytes, then each name is a 4-byte length in bytes followed by UTF-16 units:
  // 16 units make 32 bytes, 8 units make 16. The field name's length therefore stands at 2 + 4 +
  // 32 = 38 and its first unit at 42.
  ASSERT_EQ(catalog.size(), 2u + 4 + 32 + 4 + 16);
  EXPECT_EQ(catalog[0], 0x6E);
  EXPECT_EQ(catalog[1], 0x00);
  EXPECT_EQ(le32At(catalog, 2), 32u);
  EXPECT_EQ(le32At(catalog, 38), 16u);
  EXPECT_EQ(catalog[42], 'P');
}

TEST_F(IndexTest, SameBucketTextsChainNewestFirst) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PATHNAME", u"PATHNAME"));
  // Pins the hash itself. An index file stores its chains by bucket number, so with another hash,
  // lookups in files already written would start at the wrong buckets.
  EXPECT_EQ(indexBucketOf(u"ABC"), 42942u);
  insert(1, u"ABC", 0);
  insert(2, u"abc", 0);
  EXPECT_EQ(lookup(u"fsc_dir_PATHNAME", u"ABC"), (std::vector<uint32_t>{1, 0}));
  table.close();
  std::vector<uint8_t> bytes = fileBytes(dir.file("fsc_dir_PATHNAME.idx"));
  // The first record fits into the bucket's own slot; the second needs one more 8-byte node,
  // appended behind the bucket table.
  ASSERT_EQ(bytes.size(), 524288u + 8);
  // The newest record takes the bucket's slot, and the earlier one moves to the appended node.
  // Nodes are numbered on from the buckets, so the link 65536 names the first node after the
  // table, at byte 524288; its own link, 0xFFFFFFFF, ends the chain.
  EXPECT_EQ(le32At(bytes, 42942 * 8), 1u);
  EXPECT_EQ(le32At(bytes, 42942 * 8 + 4), 65536u);
  EXPECT_EQ(le32At(bytes, 65536 * 8), 0u);
  EXPECT_EQ(le32At(bytes, 65536 * 8 + 4), 0xFFFFFFFFu);
}

TEST_F(IndexTest, IntegerKeysAreDecimalDigitsOfTheUnsignedValue) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_ID", u"ID"));
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PARENTID", u"PARENTID"));
  insert(0, u"a", -1);
  insert(5, u"b", 0);
  insert(0, u"c", 7);
  EXPECT_EQ(lookup(u"fsc_dir_ID", u"0"), (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(lookup(u"fsc_dir_ID", u"5"), (std::vector<uint32_t>{1}));
  // The parent -1 is stored under its unsigned 32-bit reading, 4294967295, so a key text of "-1"
  // would not be the one to look up.
  EXPECT_EQ(lookup(u"fsc_dir_PARENTID", u"4294967295"), (std::vector<uint32_t>{0}));
}

TEST_F(IndexTest, DeletedAndNullRecordsAreNotFound) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PATHNAME", u"PATHNAME"));
  insert(1, u"X", 0);
  insert(2, u"X", 0);
  insert(3, u"X", 0);
  FieldList row(table->fields());
  setDirectoryRow(row, 4, u"X", 0, 0);
  // The text X is set before the field is made null; record 3 must stay out of the scan for X all
  // the same.
  row.findField(u"PATHNAME")->setNull(true);
  ASSERT_TRUE(table->insertRecord(row));
  EXPECT_EQ(lookup(u"fsc_dir_PATHNAME", u"X"), (std::vector<uint32_t>{2, 1, 0}));
  // Deletes from the middle of the matches first, then the newest and the oldest, so that a scan
  // has to get past a deleted record at each position.
  ASSERT_TRUE(table->deleteRecord(1));
  EXPECT_EQ(lookup(u"fsc_dir_PATHNAME", u"X"), (std::vector<uint32_t>{2, 0}));
  ASSERT_TRUE(table->deleteRecord(2));
  ASSERT_TRUE(table->deleteRecord(0));
  EXPECT_TRUE(lookup(u"fsc_dir_PATHNAME", u"X").empty());
  EXPECT_TRUE(lookup(u"fsc_dir_PATHNAME", u"NOPE").empty());
}

TEST_F(IndexTest, CreateIndexRefusesDuplicatesAndUnknownFields) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_ID", u"ID"));
  // An index name may be taken once, even for a different field.
  EXPECT_FALSE(table->createIndex(u"fsc_dir_ID", u"PARENTID"));
  EXPECT_FALSE(table->createIndex(u"fsc_dir_NONE", u"NONE"));
  EXPECT_FALSE(table->createIndex(nullptr, u"ID"));
  EXPECT_FALSE(table->createIndex(u"x", nullptr));
  ASSERT_EQ(table->indexes().size(), 1u);
  EXPECT_EQ(std::u16string(table->findIndexByName(u"fsc_dir_ID")->fieldName()), u"ID");
  EXPECT_EQ(table->findIndexByField(u"ID"), table->indexes()[0].get());
  // Field names are matched by exact case here, unlike the text keys, which are folded.
  EXPECT_EQ(table->findIndexByField(u"id"), nullptr);
  // A refused index must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir_NONE.idx")));
}

TEST_F(IndexTest, BuiltIndexCoversExistingRecordsAndSurvivesReopen) {
  // Paths repeat every 50 records, so C:\dir3 belongs to records 3, 53, ... 453, ten in all;
  // parents repeat every 7.
  for (int i = 0; i < 500; ++i) insert(i, toU16("C:\\dir" + std::to_string(i % 50)).c_str(), i % 7);
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PATHNAME", u"PATHNAME"));
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PARENTID", u"PARENTID"));
  table.close();
  ASSERT_TRUE(table.open());
  ASSERT_EQ(table->indexes().size(), 2u);
  insert(500, u"C:\\DIR3", 3);  // key text is upper-cased: same key as C:\dir3
  FieldList back(table->fields());
  std::vector<uint32_t> ids = lookup(u"fsc_dir_PATHNAME", u"C:\\DIR3");
  std::vector<uint32_t> matching;
  for (uint32_t id : ids) {
    ASSERT_TRUE(table->readRecord(id, back));
    std::u16string path = back.findField(u"PATHNAME")->getText();
    if (path == u"C:\\dir3" || path == u"C:\\DIR3") matching.push_back(id);
  }
  // Newest first: the record added after reopening, then 453 down to 3 in steps of 50. This order
  // holds only if building the index adds the existing records in ascending id order.
  std::vector<uint32_t> expected = {500};
  for (int i = 453; i >= 0; i -= 50) expected.push_back(uint32_t(i));
  EXPECT_EQ(matching, expected);
  // Of the first 500 records, 71 have parent 3 (3, 10, ... 493); record 500 makes it 72.
  EXPECT_EQ(lookup(u"fsc_dir_PARENTID", u"3").size() >= 72u, true);
}

TEST_F(IndexTest, CatalogEntriesNotInUseAndMissingCatalogs) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_ID", u"ID"));
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PARENTID", u"PARENTID"));
  table.close();
  std::vector<uint8_t> catalog = fileBytes(dir.file("fsc_dir_idx.dat"));
  // The low byte of the first entry's status. The entry keeps its length, so the one behind it is
  // still found.
  catalog[0] = 0x64;  // first entry no longer in use
  writeFileBytes(dir.file("fsc_dir_idx.dat"), catalog);
  ASSERT_TRUE(table.open());
  ASSERT_EQ(table->indexes().size(), 1u);
  EXPECT_EQ(std::u16string(table->indexes()[0]->name()), u"fsc_dir_PARENTID");
  table.close();
  // The table opens without its catalog, has no indexes then, and still takes inserts.
  std::filesystem::remove(dir.file("fsc_dir_idx.dat"));
  ASSERT_TRUE(table.open());
  EXPECT_TRUE(table->indexes().empty());
  insert(1, u"x", 2);
}

TEST_F(IndexTest, CreatingOverAnOldTableRemovesItsCatalog) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_ID", u"ID"));
  insert(1, u"a", 0);
  table.close();
  // A second table object over the same directory and name; the first was closed above.
  TestTable again(dir, u"fsc_dir", true);
  ASSERT_TRUE(again.create(directorySchema()));
  EXPECT_TRUE(again->indexes().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir_idx.dat")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("fsc_dir_ID.idx")));
  again.close();
  EXPECT_EQ(again.files->deleteFiles(), 1);
  // Without a catalog the old index file is not known to the table and stays.
  EXPECT_TRUE(std::filesystem::exists(dir.file("fsc_dir_ID.idx")));
}

TEST_F(IndexTest, DeleteFilesRemovesIndexFiles) {
  ASSERT_TRUE(table->createIndex(u"fsc_dir_ID", u"ID"));
  ASSERT_TRUE(table->createIndex(u"fsc_dir_PATHNAME", u"PATHNAME"));
  table.close();
  // The answer is 1 with two indexes as well as with none, so it does not count index files.
  EXPECT_EQ(table.files->deleteFiles(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.native()));
}

// An update in place of a plain table keeps the id and gives it an entry under each new key;
// changing a value back to a key whose chain holds the id already adds no second entry, so a
// lookup never yields the record twice.
TEST_F(IndexTest, UpdateInPlaceIndexesTheNewKeysOnce) {
  TestTable plain(dir, u"plain_dir", false);
  ASSERT_TRUE(plain.create(directorySchema()));
  ASSERT_TRUE(plain->createIndex(u"plain_dir_PATHNAME", u"PATHNAME"));
  ASSERT_TRUE(plain->createIndex(u"plain_dir_PARENTID", u"PARENTID"));
  FieldList row(plain->fields());
  setDirectoryRow(row, 1, u"AAA", 10, 0);
  ASSERT_TRUE(plain->insertRecord(row));
  auto ids = [&](const char16_t* indexName, const char16_t* key) {
    return scanIds(*plain, plain->findIndexByName(indexName), key);
  };
  const struct {
    const char16_t* path;
    int32_t parent;
  } steps[] = {{u"BBB", 20}, {u"AAA", 10}, {u"aaa", 20}, {u"CCC", 30}};
  for (const auto& step : steps) {
    setDirectoryRow(row, 1, step.path, step.parent, 0);
    ASSERT_TRUE(plain->updateRecord(0, row));
    FieldList back(plain->fields());
    ASSERT_TRUE(plain->readRecord(0, back));  // still id 0: rewritten in place
    std::u16string upper = step.path;
    // Scans expect the key in upper case: for the path aaa the key looked up is AAA.
    toUpperInPlace(&upper[0]);
    EXPECT_EQ(ids(u"plain_dir_PATHNAME", upper.c_str()), (std::vector<uint32_t>{0}));
    std::u16string parent = toU16(std::to_string(step.parent));
    EXPECT_EQ(ids(u"plain_dir_PARENTID", parent.c_str()), (std::vector<uint32_t>{0}));
  }
}

}  // namespace
