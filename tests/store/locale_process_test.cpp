// A table written by a process in one locale and searched by a process in another: every record
// is found through every index, for keys spelt as stored and with their ASCII letters in the
// other case. Index keys fold case the same way in every process, so neither locale moves a key
// to another bucket.
#include <gtest/gtest.h>

#include <algorithm>

#include "fold_sensitive_names.h"
#include "record/cache_schema.h"
#include "second_process.h"
#include "store/fs_table.h"
#include "store_test_util.h"
#include "walk_compare.h"

namespace {

const int PATH_IDS = 5;

// Child role "write-table DIR LOCALE": creates a files table with its three indexes in DIR and
// inserts one record per name, in that locale.
std::string writeTable(const std::vector<std::string>& args) {
  if (args.size() != 2) return "bad arguments";
  LocaleScope locale(args[1]);
  if (!locale.active()) return "no locale " + args[1];
  std::unique_ptr<TableFiles> files = TableFiles::make(u"fsc_fil", toU16(args[0]).c_str(), true);
  std::unique_ptr<FS_Table> table;
  FieldList schema;
  addCacheColumns(schema, FILE_COLUMNS);
  if (!files || FS_Table::create(*files, schema, &table) != TableStatus::Ok ||
      !table->createIndex(u"fsc_fil_FILENAME", u"FILENAME") ||
      !table->createIndex(u"fsc_fil_SHORTFILENAME", u"SHORTFILENAME") ||
      !table->createIndex(u"fsc_fil_PATHID", u"PATHID"))
    return "table not created";
  size_t count = 0;
  const std::u16string* names = foldSensitiveNames(&count);
  FieldList row(table->fields());
  for (size_t i = 0; i < count; ++i) {
    setFileRow(row, names[i], int32_t(i % PATH_IDS), int64_t(i));
    row.findField(u"SHORTFILENAME")->setText(swapAsciiCase(names[i]).c_str());
    if (!table->insertRecord(row)) return "insert failed";
  }
  return "wrote " + std::to_string(count);
}

// Child role "search-table DIR LOCALE": for every record and every index, an indexed search for
// the record's own value finds the record. Answers "found N of N" or the first miss.
std::string searchTable(const std::vector<std::string>& args) {
  if (args.size() != 2) return "bad arguments";
  LocaleScope locale(args[1]);
  if (!locale.active()) return "no locale " + args[1];
  std::unique_ptr<TableFiles> files = TableFiles::make(u"fsc_fil", toU16(args[0]).c_str(), true);
  std::unique_ptr<FS_Table> table;
  if (!files || FS_Table::open(*files, &table) != TableStatus::Ok) return "table not opened";
  if (table->indexes().size() != 3) return "indexes: " + std::to_string(table->indexes().size());
  int searches = 0, found = 0;
  std::string firstMiss;
  FieldList row(table->fields());
  uint32_t id = 0;
  for (bool more = table->firstRecordId(&id); more; more = table->nextRecordId(&id)) {
    if (!table->readRecord(id, row)) return "record " + std::to_string(id) + " unreadable";
    std::vector<std::u16string> criteria;
    for (const char16_t* field : {u"FILENAME", u"SHORTFILENAME"}) {
      std::u16string value = row.findField(field)->getText();
      for (const std::u16string& spelling : {value, swapAsciiCase(value)})
        criteria.push_back(u"[" + std::u16string(field) + u"]==\"" + spelling + u"\"");
    }
    criteria.push_back(u"[PATHID]==" + toU16(std::to_string(row.findField(u"PATHID")->getInt32())));
    for (size_t k = 0; k < criteria.size(); ++k) {
      const std::u16string& text = criteria[k];
      bool usedIndex = false;
      std::vector<uint32_t> ids = indexedWalk(*table, text, false, &usedIndex);
      ++searches;
      if (usedIndex && std::find(ids.begin(), ids.end(), id) != ids.end())
        ++found;
      else if (firstMiss.empty())
        firstMiss = " (first miss: record " + std::to_string(id) + ", search " + std::to_string(k) +
                    (usedIndex ? "" : ", no index") + ")";
    }
  }
  return "found " + std::to_string(found) + " of " + std::to_string(searches) + firstMiss;
}

const bool registered =
    registerStoreChildRole("write-table", writeTable) && registerStoreChildRole("search-table", searchTable);

TEST(LocaleProcesses, TableWrittenInOneLocaleIsFoundThroughEveryIndexInAnother) {
  ASSERT_TRUE(registered);
  if (wideLocaleName() == nullptr) GTEST_SKIP() << "this C library knows no locale beyond C";
  size_t count = 0;
  foldSensitiveNames(&count);
  // Per record: two spellings of each of two texts, and its path id.
  const std::string all = std::to_string(count * 5);
  const std::pair<const char*, const char*> cases[] = {{"C", "wide"}, {"wide", "C"}, {"wide", "wide"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("written in ") + c.first + ", searched in " + c.second);
    TempDir dir;
    std::string directory(dir.win().begin(), dir.win().end());
    ASSERT_EQ(runStoreChild("write-table", {directory, c.first}), "wrote " + std::to_string(count));
    EXPECT_EQ(runStoreChild("search-table", {directory, c.second}), "found " + all + " of " + all);
  }
}

}  // namespace
