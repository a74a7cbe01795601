// Indexed walks against full walks: after inserts, updates in place and moving, deletes and
// repeated deletes, in plain and compressed tables, in the C locale and in one whose case
// mapping reaches beyond A..Z, every walk through an index yields exactly the records that a
// walk over every record with the same criteria selects, and the header counts what is live.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "fold_sensitive_names.h"
#include "record/stored_form.h"
#include "store/fs_table.h"
#include "store_test_util.h"
#include "walk_compare.h"

namespace {

const int PATH_IDS = 7;

size_t utf8Length(const std::u16string& text) {
  std::vector<uint8_t> bytes;
  return toUtf8(text.c_str(), text.size(), bytes);
}

struct Scenario {
  bool compressed;
  const char* locale;  // "C" or "wide"
};

std::string scenarioName(const testing::TestParamInfo<Scenario>& info) {
  return std::string(info.param.compressed ? "Compressed" : "Plain") +
         (std::string(info.param.locale) == "C" ? "CLocale" : "WideLocale");
}

class IndexDifferentialTest : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    locale.reset(new LocaleScope(GetParam().locale));
    if (!locale->active()) GTEST_SKIP() << "this C library knows no locale beyond C";
    table.make(dir, u"fsc_fil", GetParam().compressed);
    ASSERT_TRUE(table.create(fileSchema()));
    ASSERT_TRUE(table->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
    ASSERT_TRUE(table->createIndex(u"fsc_fil_SHORTFILENAME", u"SHORTFILENAME"));
    ASSERT_TRUE(table->createIndex(u"fsc_fil_PATHID", u"PATHID"));
  }

  std::vector<uint32_t> liveIds() {
    std::vector<uint32_t> ids;
    uint32_t id = 0;
    for (bool more = table->firstRecordId(&id); more; more = table->nextRecordId(&id)) ids.push_back(id);
    return ids;
  }

  void insert(const std::u16string& name, int32_t pathId) {
    FieldList row(table->fields());
    setFileRow(row, name, pathId, int64_t(name.size()));
    row.findField(u"SHORTFILENAME")->setText(swapAsciiCase(name).c_str());
    ASSERT_TRUE(table->insertRecord(row));
  }

  // Gives record id a new name (and short name) and path id; counts the update as moved when
  // the old id no longer reads.
  void update(uint32_t id, const std::u16string& name, int32_t pathId) {
    FieldList row(table->fields());
    ASSERT_TRUE(table->readRecord(id, row));
    row.findField(u"FILENAME")->setText(name.c_str());
    row.findField(u"SHORTFILENAME")->setText(swapAsciiCase(name).c_str());
    row.findField(u"PATHID")->setInt32(pathId);
    ASSERT_TRUE(table->updateRecord(id, row));
    FieldList probe(table->fields());
    if (!table->readRecord(id, probe)) ++expectedDeleted;
  }

  // A name other than the record's own with the same UTF-8 length (an update a plain table
  // makes in place) or with another length (one that moves the record).
  std::u16string otherName(uint32_t id, bool sameLength, std::mt19937& random) {
    FieldList row(table->fields());
    EXPECT_TRUE(table->readRecord(id, row));
    std::u16string current = row.findField(u"FILENAME")->getText();
    std::vector<std::u16string> choices;
    for (size_t i = 0; i < nameCount; ++i) {
      const std::u16string& name = names[i];
      if (name != current && (utf8Length(name) == utf8Length(current)) == sameLength) choices.push_back(name);
    }
    if (choices.empty()) return swapAsciiCase(current);
    return choices[random() % choices.size()];
  }

  // Inserts, then a random mixture of updates in place and moving, deletes and repeated
  // deletes. Every delete of an id deleted before must answer false and change nothing.
  void runOperations() {
    std::mt19937 random(20261224);
    for (int i = 0; i < 160; ++i) insert(names[size_t(i) % nameCount], i % PATH_IDS);
    std::vector<uint32_t> deleted;
    for (int step = 0; step < 240; ++step) {
      std::vector<uint32_t> live = liveIds();
      ASSERT_FALSE(live.empty());
      uint32_t id = live[random() % live.size()];
      switch (step % 6) {
        case 0:
        case 1:  // same length: in place in a plain table
          update(id, otherName(id, true, random), int32_t(random() % PATH_IDS));
          break;
        case 2: {  // the name in the other case and a new path id
          FieldList row(table->fields());
          ASSERT_TRUE(table->readRecord(id, row));
          update(id, swapAsciiCase(row.findField(u"FILENAME")->getText()), (step / 6) % PATH_IDS);
          break;
        }
        case 3:
          update(id, otherName(id, false, random), int32_t(random() % PATH_IDS));
          break;
        case 4:
          ASSERT_TRUE(table->deleteRecord(id));
          ++expectedDeleted;
          deleted.push_back(id);
          break;
        default: {
          ASSERT_FALSE(deleted.empty());
          uint32_t again = deleted[random() % deleted.size()];
          uint32_t storedBefore = 0, deletedBefore = 0, storedAfter = 0, deletedAfter = 0;
          ASSERT_TRUE(table->headerCounts(&storedBefore, &deletedBefore));
          EXPECT_FALSE(table->deleteRecord(again));
          ASSERT_TRUE(table->headerCounts(&storedAfter, &deletedAfter));
          EXPECT_EQ(storedAfter, storedBefore);
          EXPECT_EQ(deletedAfter, deletedBefore);
          break;
        }
      }
    }
  }

  // Every criteria with an index key: each name (as stored and with its ASCII letters in the
  // other case) over both text indexes, each path id, and a conjunction of the two.
  std::vector<std::u16string> criteriaTexts() const {
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < nameCount; ++i) {
      for (const std::u16string& value : {names[i], swapAsciiCase(names[i])}) {
        texts.push_back(u"[FILENAME]==\"" + value + u"\"");
        texts.push_back(u"[SHORTFILENAME]==\"" + value + u"\"");
        texts.push_back(u"[PATHID]==3 && [FILENAME]==\"" + value + u"\"");
      }
    }
    for (int p = 0; p <= PATH_IDS; ++p) texts.push_back(u"[PATHID]==" + toU16(std::to_string(p)));
    return texts;
  }

  void expectIndexedWalksEqualFullWalks() {
    const std::vector<std::u16string> texts = criteriaTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::u16string& criteria = texts[i];
      for (bool caseSensitive : {false, true}) {
        SCOPED_TRACE(std::string(caseSensitive ? "case-sensitive " : "") + "criteria #" + std::to_string(i));
        bool usedIndex = false;
        std::vector<uint32_t> indexed = indexedWalk(*table, criteria, caseSensitive, &usedIndex);
        EXPECT_TRUE(usedIndex);
        std::set<uint32_t> unique(indexed.begin(), indexed.end());
        EXPECT_EQ(unique.size(), indexed.size()) << "an index walk yielded a record twice";
        std::vector<uint32_t> full = fullWalk(*table, criteria, caseSensitive);
        EXPECT_EQ(std::vector<uint32_t>(unique.begin(), unique.end()), full);
      }
    }
    uint32_t stored = 0, deletedCount = 0;
    ASSERT_TRUE(table->headerCounts(&stored, &deletedCount));
    EXPECT_EQ(stored, liveIds().size());
    EXPECT_EQ(deletedCount, expectedDeleted);
  }

  TempDir dir;
  std::unique_ptr<LocaleScope> locale;
  TestTable table;
  uint32_t expectedDeleted = 0;
  size_t nameCount = 0;
  const std::u16string* names = foldSensitiveNames(&nameCount);
};

TEST_P(IndexDifferentialTest, IndexedWalksEqualFullWalksAfterEveryKindOfChange) {
  runOperations();
  expectIndexedWalksEqualFullWalks();
  // The same files, opened anew.
  table.close();
  ASSERT_TRUE(table.open());
  EXPECT_EQ(table->indexes().size(), 3u);
  expectIndexedWalksEqualFullWalks();
}

INSTANTIATE_TEST_SUITE_P(Tables, IndexDifferentialTest,
                         testing::Values(Scenario{false, "C"}, Scenario{true, "C"}, Scenario{false, "wide"},
                                         Scenario{true, "wide"}),
                         scenarioName);

}  // namespace
