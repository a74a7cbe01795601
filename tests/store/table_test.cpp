// Table files and records: byte-exact files, inserts, reads, updates, deletes and id walks.
#include <gtest/gtest.h>

#include <memory>

#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

class TableTest : public ::testing::Test {
 protected:
  // A new directories table in dir, created (compressed or plain).
  std::unique_ptr<TestTable> newDirectories(bool compressed) {
    std::unique_ptr<TestTable> t(new TestTable(dir, u"fsc_dir", compressed));
    EXPECT_TRUE(t->create(directorySchema()));
    return t;
  }
  TempDir dir;
};

TEST_F(TableTest, NewDirectoriesTableHasThe138ByteHeader) {
  auto t = newDirectories(true);
  t->close();
  std::vector<uint8_t> data = fileBytes(dir.file("fsc_dir.dat"));
  // 12 bytes of counts, then 8 bytes and a UTF-16 name for each column: 12 + 5 * 8 + (4 + 16 + 26
  // + 16 + 24) = 138.
  ASSERT_EQ(data.size(), 138u);
  // The three leading words are the live records, the deleted records and the number of columns.
  EXPECT_EQ(le32At(data, 0), 0u);
  EXPECT_EQ(le32At(data, 4), 0u);
  EXPECT_EQ(le32At(data, 8), 5u);
  // First descriptor: type 3, 4 bytes of name, "ID" in UTF-16LE.
  const std::vector<uint8_t> first = {3, 0, 0, 0, 4, 0, 0, 0, 'I', 0, 'D', 0};
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 12, data.begin() + 24), first);
  // The first descriptor takes 8 bytes and 4 of name from offset 12, so the second begins at 24.
  EXPECT_EQ(le32At(data, 24), 5u);   // PATHNAME: text
  EXPECT_EQ(le32At(data, 28), 16u);  // 8 units
  EXPECT_TRUE(fileBytes(dir.file("fsc_dir.pxx")).empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir_idx.dat")));
}

TEST_F(TableTest, FirstRecordAndItsDeletion) {
  auto t = newDirectories(true);
  FieldList row((*t)->fields());
  setDirectoryRow(row, 1, u"C:\\", 0, 0);
  ASSERT_TRUE((*t)->insertRecord(row));
  uint32_t id = 99;
  ASSERT_TRUE((*t)->firstRecordId(&id));
  EXPECT_EQ(id, 0u);
  t->close();
  std::vector<uint8_t> data = fileBytes(dir.file("fsc_dir.dat"));
  const std::vector<uint8_t> record = {0x00, 0x02, 0x06, 0x43, 0x3A, 0x5C,
                                       0x06, 0x43, 0x3A, 0x5C, 0x00, 0x00};
  ASSERT_EQ(data.size(), 150u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 138, data.end()), record);
  EXPECT_EQ(le32At(data, 0), 1u);
  EXPECT_EQ(fileBytes(dir.file("fsc_dir.pxx")), (std::vector<uint8_t>{138, 0, 0, 0}));

  ASSERT_TRUE(t->open());
  EXPECT_EQ((*t)->fields().count(), 5u);
  ASSERT_TRUE((*t)->deleteRecord(0));
  EXPECT_FALSE((*t)->firstRecordId(&id));
  FieldList back((*t)->fields());
  EXPECT_FALSE((*t)->readRecord(0, back));
  t->close();
  data = fileBytes(dir.file("fsc_dir.dat"));
  EXPECT_EQ(le32At(data, 0), 0u);
  EXPECT_EQ(le32At(data, 4), 1u);
  EXPECT_EQ(fileBytes(dir.file("fsc_dir.pxx")), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(TableTest, PlainRecordIs23BytesAndNullBitIsStored) {
  auto t = newDirectories(false);
  FieldList row((*t)->fields());
  setDirectoryRow(row, 1, u"C:\\", 0, 0);
  ASSERT_TRUE((*t)->insertRecord(row));
  row.findField(u"CREATIONTIME")->setNull(true);
  ASSERT_TRUE((*t)->insertRecord(row));
  FieldList back((*t)->fields());
  ASSERT_TRUE((*t)->readRecord(1, back));
  EXPECT_TRUE(back.findField(u"CREATIONTIME")->isNull());
  EXPECT_FALSE(back.findField(u"PARENTID")->isNull());
  EXPECT_EQ(std::u16string(back.findField(u"PATHNAME")->getText()), u"C:\\");
  t->close();
  std::vector<uint8_t> data = fileBytes(dir.file("fsc_dir.dat"));
  ASSERT_EQ(data.size(), 138u + 23 + 23);
  const std::vector<uint8_t> plain = {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x43, 0x3A, 0x5C, 0x03, 0x00,
                                      0x43, 0x3A, 0x5C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 138, data.begin() + 161), plain);
  EXPECT_EQ(data[161], 0x08);
  EXPECT_EQ(le32At(fileBytes(dir.file("fsc_dir.pxx")), 4), 161u);
}

TEST_F(TableTest, WalksSkipDeletedIds) {
  auto t = newDirectories(true);
  FieldList row((*t)->fields());
  for (int i = 0; i < 3; ++i) {
    setDirectoryRow(row, i, u"C:\\x", 0, 0);
    ASSERT_TRUE((*t)->insertRecord(row));
  }
  ASSERT_TRUE((*t)->deleteRecord(1));
  uint32_t id = 0;
  ASSERT_TRUE((*t)->firstRecordId(&id));
  EXPECT_EQ(id, 0u);
  ASSERT_TRUE((*t)->nextRecordId(&id));
  EXPECT_EQ(id, 2u);
  EXPECT_FALSE((*t)->nextRecordId(&id));
  EXPECT_FALSE((*t)->deleteRecord(3));  // beyond the position file
}

TEST_F(TableTest, WalkCrossesLongDeletedRuns) {
  auto t = newDirectories(true);
  FieldList row((*t)->fields());
  for (int i = 0; i < 300; ++i) {
    setDirectoryRow(row, i, u"C:\\", 0, 0);
    ASSERT_TRUE((*t)->insertRecord(row));
  }
  for (uint32_t i = 0; i < 299; ++i) {
    if (i == 130) continue;
    ASSERT_TRUE((*t)->deleteRecord(i));
  }
  std::vector<uint32_t> ids;
  uint32_t id = 0;
  for (bool more = (*t)->firstRecordId(&id); more; more = (*t)->nextRecordId(&id)) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{130, 299}));
}

// Records of every kind survive closing and reopening, in both forms.
TEST_F(TableTest, RecordsRoundTripThroughReopen) {
  for (bool compressed : {true, false}) {
    TestTable t(dir, u"fsc_fil", compressed);
    ASSERT_TRUE(t.create(fileSchema()));
    FieldList row(t->fields());
    std::vector<std::u16string> names;
    for (int i = 0; i < 200; ++i) {
      std::u16string name = u"file_" + toU16(std::to_string(i)) + u".\u00E9xe";
      if (i % 50 == 7) name += std::u16string(300 + i, u'\u4E2D');  // long texts read in several rounds
      names.push_back(name);
      setFileRow(row, name, i / 3, int64_t(i) * 1000003 - 5);
      row.findField(u"MD5")->setNull(i % 2 == 0);
      ASSERT_TRUE(t->insertRecord(row));
    }
    t.close();
    ASSERT_TRUE(t.open());
    ASSERT_EQ(t->fields().count(), 8u);
    EXPECT_EQ(std::u16string(t->fields().fieldAt(3)->name()), u"SIZE");
    EXPECT_EQ(t->fields().fieldAt(3)->type(), FIELD_INT64);
    FieldList back(t->fields());
    uint32_t id = 0, count = 0;
    for (bool more = t->firstRecordId(&id); more; more = t->nextRecordId(&id), ++count) {
      ASSERT_TRUE(t->readRecord(id, back)) << id;
      EXPECT_EQ(std::u16string(back.findField(u"FILENAME")->getText()), names[id]);
      EXPECT_EQ(back.findField(u"SIZE")->getInt64(), int64_t(id) * 1000003 - 5);
      EXPECT_EQ(back.findField(u"PATHID")->getInt32(), int32_t(id / 3));
      EXPECT_EQ(back.findField(u"MD5")->isNull(), id % 2 == 0);
    }
    EXPECT_EQ(count, 200u);
    uint32_t stored = 0, deleted = 0;
    ASSERT_TRUE(t->headerCounts(&stored, &deleted));
    EXPECT_EQ(stored, 200u);
    t.close();
    ASSERT_EQ(t.files->deleteFiles(), 1);
  }
}

TEST_F(TableTest, UpdatesMoveOrStayByFormAndLength) {
  struct Case {
    bool compressed;
    const char16_t* newPath;
    bool staysInPlace;
  } cases[] = {
      {true, u"C:\\b", false},        // compressed tables always move
      {false, u"C:\\b", true},        // same UTF-8 length: in place
      {false, u"C:\\\u00E9", false},  // one more byte: moved
      {false, u"C:", false},
  };
  for (const Case& c : cases) {
    TestTable t(dir, u"upd", c.compressed);
    ASSERT_TRUE(t.create(directorySchema()));
    FieldList row(t->fields());
    setDirectoryRow(row, 1, u"C:\\a", 0, 0);
    ASSERT_TRUE(t->insertRecord(row));
    setDirectoryRow(row, 2, u"C:\\z", 0, 0);
    ASSERT_TRUE(t->insertRecord(row));
    setDirectoryRow(row, 1, c.newPath, 0, 77);
    ASSERT_TRUE(t->updateRecord(0, row));
    uint32_t expectedId = c.staysInPlace ? 0 : 2;
    FieldList back(t->fields());
    ASSERT_TRUE(t->readRecord(expectedId, back));
    EXPECT_EQ(std::u16string(back.findField(u"PATHNAME")->getText()), c.newPath);
    EXPECT_EQ(back.findField(u"CREATIONTIME")->getInt32(), 77);
    EXPECT_EQ(t->readRecord(0, back), c.staysInPlace);
    ASSERT_TRUE(t->readRecord(1, back));  // the neighbour is untouched
    EXPECT_EQ(std::u16string(back.findField(u"PATHNAME")->getText()), u"C:\\z");
    uint32_t stored = 0, deleted = 0;
    ASSERT_TRUE(t->headerCounts(&stored, &deleted));
    EXPECT_EQ(stored, 2u);
    EXPECT_EQ(deleted, c.staysInPlace ? 0u : 1u);
    t.close();
    t.files->deleteFiles();
  }
}

// A table is opened whole or not at all: missing or busy files give no table, and the files of
// an open table are neither compacted nor removed.
TEST_F(TableTest, TablesOpenWholeOrNotAtAll) {
  TestTable t(dir, u"fsc_dir", true);
  EXPECT_EQ(t.openStatus(), TableStatus::Unavailable);  // no data file
  EXPECT_EQ(t.table, nullptr);
  ASSERT_TRUE(t.create(directorySchema()));
  std::unique_ptr<FS_Table> second;
  EXPECT_EQ(FS_Table::open(*t.files, &second), TableStatus::Busy);
  EXPECT_EQ(FS_Table::create(*t.files, directorySchema(), &second), TableStatus::Busy);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(t.files->deleteFiles(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("fsc_dir.dat")));
  uint32_t id = 0;
  EXPECT_FALSE(t->firstRecordId(&id));  // empty position file
  // A list that does not match the schema is refused.
  FieldList wrong;
  wrong.addField(u"ID", FIELD_INT32);
  EXPECT_FALSE(t->insertRecord(wrong));
  FieldList swapped;
  swapped.addField(u"ID", FIELD_TEXT);
  for (int i = 0; i < 4; ++i) swapped.addField(u"X", FIELD_INT32);
  EXPECT_FALSE(t->insertRecord(swapped));
  EXPECT_FALSE(t->readRecord(0, swapped));
  EXPECT_FALSE(t->updateRecord(0, swapped));
  t.close();
  EXPECT_FALSE(t.files->inUse());
  EXPECT_EQ(t.files->deleteFiles(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir.pxx")));
  EXPECT_EQ(t.openStatus(), TableStatus::Unavailable);
}

// A schema that the data file's header cannot hold is refused before any file is touched.
TEST_F(TableTest, SchemaWithoutStoredFormIsRefused) {
  FieldList longName;
  std::u16string name(1025, u'N');  // 2050 bytes: above the 2048 a descriptor may hold
  ASSERT_TRUE(longName.addField(name.c_str(), FIELD_INT32));
  TestTable t(dir, u"fsc_dir", true);
  EXPECT_EQ(t.createStatus(longName), TableStatus::Invalid);
  EXPECT_FALSE(std::filesystem::exists(dir.file("fsc_dir.dat")));
  FieldList longest;
  ASSERT_TRUE(longest.addField(name.substr(1).c_str(), FIELD_INT32));
  ASSERT_TRUE(t.create(longest));
  t.close();
  ASSERT_TRUE(t.open());
  EXPECT_EQ(std::u16string(t->fields().fieldAt(0)->name()), name.substr(1));
}

TEST_F(TableTest, FilesAreMadeOnlyForSoundArguments) {
  std::u16string longDir(300, u'a');
  EXPECT_EQ(TableFiles::make(nullptr, dir.win().c_str(), true), nullptr);
  EXPECT_EQ(TableFiles::make(u"t", nullptr, true), nullptr);
  EXPECT_EQ(TableFiles::make(u"t", longDir.c_str(), true), nullptr);
  // A directory without a final backslash gets one.
  std::u16string bare = dir.win().substr(0, dir.win().size() - 1);
  std::unique_ptr<TableFiles> files = TableFiles::make(u"t", bare.c_str(), true);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(std::u16string(files->dataPath()), dir.win() + u"t.dat");
  EXPECT_EQ(std::u16string(files->positionPath()), dir.win() + u"t.pxx");
  EXPECT_EQ(files->catalogPath(), dir.win() + u"t_idx.dat");
}

// A create that cannot make its files (the directory does not exist yet) leaves no table; a
// retry once the directory exists makes the table that was defined.
TEST_F(TableTest, FailedCreateCanBeRetried) {
  std::filesystem::path later = dir.native() / "later";
  std::u16string laterWin = dir.win() + u"later\\";
  std::unique_ptr<TableFiles> files = TableFiles::make(u"fsc_dir", laterWin.c_str(), true);
  ASSERT_NE(files, nullptr);
  std::unique_ptr<FS_Table> t;
  EXPECT_EQ(FS_Table::create(*files, directorySchema(), &t), TableStatus::Unavailable);
  EXPECT_EQ(t, nullptr);
  EXPECT_FALSE(files->inUse());
  std::filesystem::create_directories(later);
  ASSERT_EQ(FS_Table::create(*files, directorySchema(), &t), TableStatus::Ok);
  FieldList row(t->fields());
  setDirectoryRow(row, 1, u"C:\\", 0, 0);
  EXPECT_TRUE(t->insertRecord(row));
  t.reset();
  ASSERT_EQ(FS_Table::open(*files, &t), TableStatus::Ok);
  EXPECT_EQ(t->fields().count(), 5u);
}

// A second delete of one record changes nothing: the header keeps counting it once.
TEST_F(TableTest, RepeatedDeleteChangesNothing) {
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    auto t = newDirectories(compressed);
    FieldList row((*t)->fields());
    for (int i = 0; i < 3; ++i) {
      setDirectoryRow(row, i, u"C:\\x", 0, 0);
      ASSERT_TRUE((*t)->insertRecord(row));
    }
    ASSERT_TRUE((*t)->deleteRecord(1));
    std::vector<uint8_t> positions = fileBytes(dir.file("fsc_dir.pxx"));
    positions.resize(12);  // the three entries (the open file is longer by its growth step)
    EXPECT_FALSE((*t)->deleteRecord(1));
    EXPECT_FALSE((*t)->deleteRecord(1));
    uint32_t stored = 0, deleted = 0;
    ASSERT_TRUE((*t)->headerCounts(&stored, &deleted));
    EXPECT_EQ(stored, 2u);
    EXPECT_EQ(deleted, 1u);
    t->close();
    EXPECT_EQ(fileBytes(dir.file("fsc_dir.pxx")), positions);
    t->files->deleteFiles();
  }
}

}  // namespace
