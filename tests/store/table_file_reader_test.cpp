// The read-only reader of fscan status: a sound table read record by record, and the reason it
// gives for each kind of damage its codecs tell.
#include "store/table_file_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/little_endian.h"
#include "store_test_util.h"

namespace {

class TableFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestTable t(dir, u"fsc_dir", true);
    ASSERT_TRUE(t.create(directorySchema()));
    FieldList row(t->fields());
    for (int i = 0; i < 4; ++i) {
      setDirectoryRow(row, i + 1, u"C:\\d", 0, i);
      ASSERT_TRUE(t->insertRecord(row));
    }
    ASSERT_TRUE(t->deleteRecord(1));
    t.close();
    data = fileBytes(dir.file("fsc_dir.dat"));
    positions = fileBytes(dir.file("fsc_dir.pxx"));
  }
  TempDir dir;
  std::vector<uint8_t> data, positions;
};

TEST_F(TableFileReaderTest, ReadsTheLiveRecordsInIdOrder) {
  TableFileReader reader;
  ASSERT_TRUE(reader.open(dir.win(), u"fsc_dir", true)) << reader.why();
  EXPECT_EQ(reader.storedCount(), 3u);
  ASSERT_EQ(reader.schema().count(), 5u);
  FieldList fields(reader.schema());
  FieldMask mask;
  mask.set(0);
  std::vector<int32_t> ids;
  while (reader.next(&fields, mask)) ids.push_back(fields.fieldAt(0)->getInt32());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4}));
  EXPECT_FALSE(reader.damaged());
}

// A table of many windows' bytes: every record is read once, whole, also those that run across
// the end of a window.
TEST(TableFileReaderWindows, ReadsEveryRecordOfATableLargerThanItsWindow) {
  TempDir dir;
  TestTable t(dir, u"fsc_dir", true);
  ASSERT_TRUE(t.create(directorySchema()));
  FieldList row(t->fields());
  const int records = 20000;
  for (int i = 0; i < records; ++i) {
    // Names of 50 to 250 units, so that records end at every offset of a window.
    std::u16string name(size_t(50 + (i * 37) % 201), char16_t(u'a' + i % 26));
    setDirectoryRow(row, i + 1, name.c_str(), 0, i);
    ASSERT_TRUE(t->insertRecord(row));
  }
  t.close();
  ASSERT_GT(fileBytes(dir.file("fsc_dir.dat")).size(), 2 * TableFileReader::WINDOW_BYTES);
  TableFileReader reader;
  ASSERT_TRUE(reader.open(dir.win(), u"fsc_dir", true)) << reader.why();
  FieldList fields(reader.schema());
  FieldMask mask;
  mask.set(0).set(1);
  int read = 0;
  while (reader.next(&fields, mask)) {
    ASSERT_EQ(fields.fieldAt(0)->getInt32(), read + 1);
    std::u16string name = fields.fieldAt(1)->getText();
    ASSERT_EQ(name, std::u16string(size_t(50 + (read * 37) % 201), char16_t(u'a' + read % 26))) << read;
    ++read;
  }
  EXPECT_FALSE(reader.damaged());
  EXPECT_EQ(read, records);
}

TEST_F(TableFileReaderTest, SaysWhyADamagedTableIsRefused) {
  struct Case {
    const char* file;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string why;
  };
  const Case cases[] = {
      {"fsc_dir.dat", [](std::vector<uint8_t>& b) { b.resize(7); }, "its data file has no header"},
      {"fsc_dir.dat", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 8, 257); },
       "its data file's header is damaged"},
      {"fsc_dir.dat", [](std::vector<uint8_t>& b) { b.resize(12 + 6); }, "a field descriptor is cut short"},
      {"fsc_dir.dat", [](std::vector<uint8_t>& b) { b[20] = 0; }, "a field descriptor is damaged"},
      {"fsc_dir.pxx", [](std::vector<uint8_t>& b) { b.pop_back(); },
       "its position file is cut inside an entry"},
      {"fsc_dir.pxx", [](std::vector<uint8_t>& b) { b.resize(8); },
       "its position file holds fewer entries than its records"},
      {"fsc_dir.pxx", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 8, 0x00FFFFF0); },
       "its position file points outside its records"},
      {"fsc_dir.pxx",
       [](std::vector<uint8_t>& b) { storeLE32(b.data() + 8, 0), storeLE32(b.data() + 12, 0); },
       "its position file holds other live records than its header counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeFileBytes(dir.file("fsc_dir.dat"), data);
    writeFileBytes(dir.file("fsc_dir.pxx"), positions);
    std::vector<uint8_t> bytes = fileBytes(dir.file(c.file));
    c.damage(bytes);
    writeFileBytes(dir.file(c.file), bytes);
    TableFileReader reader;
    EXPECT_FALSE(reader.open(dir.win(), u"fsc_dir", true));
    EXPECT_EQ(reader.why(), c.why);
  }
  std::filesystem::remove(dir.file("fsc_dir.dat"));
  TableFileReader missing;
  EXPECT_FALSE(missing.open(dir.win(), u"fsc_dir", true));
  EXPECT_EQ(missing.why(), "its data file cannot be read");
}

}  // namespace
