// Damage to the directory rows of a built cache, on both builds.
//
// Every 32-bit word of fsc_dir.dat set to values that make IDs and links point elsewhere (0,
// 0xFFFF, 0x10000, ...), and the file cut at every word: with the integrity record as the cache
// wrote it, the damage is found when the cache opens and the answer is the whole tree, built
// again; with the record written over the damage (damage it cannot see) of a stale tree, whose
// rows the query removes before it builds it again, the query may fail but never crashes,
// recurses without end or hangs. And rows whose IDs contradict each other (a
// directory that is its own child, an ID that two trees share) make the removal of the stale tree
// fail the query and discard the cache instead of walking without end.
#include <gtest/gtest.h>

#include <map>

#include "cache/cache_row.h"
#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

namespace {

using Files = std::map<std::u16string, std::string>;

// Every file directly in folder with its bytes.
Files readFolder(const std::u16string& folder) {
  Files files;
  Platform& platform = systemPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  if (platform.findFirst((folder + u"\\*").c_str(), &data, &handle).status != FsFindStatus::Ok) return files;
  do {
    if (data.attributes & FS_ATTR_DIRECTORY) continue;
    std::string native;
    if (!platform.nativePath((folder + u"\\" + data.name).c_str(), &native)) continue;
    FILE* file = std::fopen(native.c_str(), "rb");
    if (!file) continue;
    std::string& bytes = files[data.name];
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
  } while (platform.findNext(handle, &data).status == FsFindStatus::Ok);
  platform.findClose(handle);
  return files;
}

bool writeFolder(const TempDirectory& folder, const Files& files) {
  for (const auto& file : files)
    if (!folder.writeFile(file.first, file.second)) return false;
  return true;
}

class StoredRowDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    for (const char16_t* dir : {u"a", u"a\\inner", u"b", u"b\\inner"}) ASSERT_TRUE(tree_.makeDir(dir));
    for (const char16_t* file : {u"a\\one.txt", u"a\\inner\\two.txt", u"b\\three.dll", u"b\\inner\\four.txt"})
      ASSERT_TRUE(tree_.writeFile(file, "content"));
    TempDirectory cache;
    {
      CacheHarness harness(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      FsQuery q = query();
      QueryAnswer answer = harness.run(q);
      ASSERT_EQ(CACHE_SUCCESS, answer.code);
      fresh_ = answer.rows;
      ASSERT_EQ(4u, fresh_.size());
    }
    pristine_ = readFolder(cache.path());
    ASSERT_EQ(1u, pristine_.count(u"fsc_dir.dat"));
    // The same cache with its tree built long ago: the next query removes the stored tree before
    // it builds it again.
    {
      CacheHarness harness(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      FS_RecordSet* set = nullptr;
      harness.cache()->directoriesTable()->openRecordSet(&set);
      ASSERT_NE(nullptr, set);
      bool aged = false;
      for (bool found = set->moveFirst(); found && !aged; found = set->moveNext()) {
        if (cell(set, DIR_CREATIONTIME)->getInt32() == 0) continue;
        cell(set, DIR_CREATIONTIME)->setInt32(1);
        aged = set->update();
      }
      harness.cache()->directoriesTable()->closeRecordSet(&set);
      ASSERT_TRUE(aged);
    }
    stale_ = readFolder(cache.path());
  }

  FsQuery query() { return makeQuery({tree_.path()}); }

  // The answer of a cache made of files, with maxAge; the cache closed as the provider closes it.
  QueryAnswer answerOf(const TempDirectory& cache, uint32_t maxAge) {
    CacheHarness harness(cache.path());
    int32_t opened = harness.open();
    if (opened != CACHE_SUCCESS) return QueryAnswer{opened, {}, "", {}};
    FsQuery q = query();
    return harness.run(q, maxAge);
  }

  TempDirectory tree_;
  std::set<std::string> fresh_;
  Files pristine_;  // the cache as its build left it
  Files stale_;     // the same with its tree's time of build long past
};

struct WordDamage {
  std::string what;
  std::string bytes;  // the damaged fsc_dir.dat
};

// Each word of data set to each value, then data cut at each word. Under Wine, where a case
// costs ten times as much, every third word.
std::vector<WordDamage> wordDamages(const std::string& data) {
  const uint32_t values[] = {0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
  const size_t step = platformIsWindows() ? 12 : 4;
  std::vector<WordDamage> damages;
  for (size_t at = 0; at + 4 <= data.size(); at += step) {
    for (uint32_t value : values) {
      std::string bytes = data;
      for (int b = 0; b < 4; ++b) bytes[at + size_t(b)] = char(value >> (8 * b));
      if (bytes != data)
        damages.push_back({"word at " + std::to_string(at) + " = " + std::to_string(value), bytes});
    }
    damages.push_back({"cut at " + std::to_string(at), data.substr(0, at)});
  }
  return damages;
}

TEST_F(StoredRowDamage, EveryDamagedWordIsFoundAtOpenAndTheAnswerIsWhole) {
  for (const WordDamage& damage : wordDamages(pristine_[u"fsc_dir.dat"])) {
    SCOPED_TRACE(damage.what);
    TempDirectory cache;
    Files files = pristine_;
    files[u"fsc_dir.dat"] = damage.bytes;
    ASSERT_TRUE(writeFolder(cache, files));
    QueryAnswer answer = answerOf(cache, 3600);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(fresh_, answer.rows);
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on"));
  }
}

// The damaged rows of a stale tree: the query removes them (as far as they are its tree's),
// builds the tree again and answers from the tables, damaged rows and all.
TEST_F(StoredRowDamage, DamageTheIntegrityRecordCannotSeeNeverCrashesAQuery) {
  for (const WordDamage& damage : wordDamages(stale_[u"fsc_dir.dat"])) {
    SCOPED_TRACE(damage.what);
    TempDirectory cache;
    Files files = stale_;
    files[u"fsc_dir.dat"] = damage.bytes;
    ASSERT_TRUE(writeFolder(cache, files));
    ASSERT_TRUE(resealCache(cache.path()));
    QueryAnswer answer = answerOf(cache, 3600);
    EXPECT_TRUE(answer.code == CACHE_SUCCESS || answer.code == CACHE_INVALID || answer.code == CACHE_FAILURE)
        << answer.code;
  }
}

// The directory row named name whose parent row is named parentName, on set (positioned on it).
bool findRow(FS_RecordSet* set, const char16_t* name, const char16_t* parentName, uint32_t* id,
             uint32_t* parent) {
  std::map<uint32_t, std::u16string> names;
  std::vector<std::pair<uint32_t, uint32_t>> candidates;
  for (bool found = set->moveFirst(); found; found = set->moveNext()) {
    uint32_t rowId = uint32_t(cell(set, DIR_ID)->getInt32());
    names[rowId] = cell(set, DIR_PATHNAME)->getText();
    if (names[rowId] == name) candidates.push_back({rowId, uint32_t(cell(set, DIR_PARENTID)->getInt32())});
  }
  for (const auto& candidate : candidates) {
    if (names[candidate.second] != parentName) continue;
    *id = candidate.first;
    *parent = candidate.second;
    return true;
  }
  return false;
}

// Gives the row with ID id the ID newId (its files keep theirs).
bool renumber(FS_RecordSet* set, uint32_t id, uint32_t newId) {
  for (bool found = set->moveFirst(); found; found = set->moveNext()) {
    if (uint32_t(cell(set, DIR_ID)->getInt32()) != id) continue;
    cell(set, DIR_ID)->setInt32(int32_t(newId));
    return set->update();
  }
  return false;
}

TEST_F(StoredRowDamage, RowsWhoseIdsContradictEachOtherFailTheRemovalInsteadOfWalkingWithoutEnd) {
  enum class Contradiction { OwnChild, ChildOfItsGrandparent, SharedWithAnotherTree };
  struct Case {
    const char* what;
    Contradiction contradiction;
  } cases[] = {{"a\\inner takes the ID of a: a directory its own child", Contradiction::OwnChild},
               {"a\\inner takes the ID of the tree's root", Contradiction::ChildOfItsGrandparent},
               {"b\\inner takes the ID of a", Contradiction::SharedWithAnotherTree}};
  std::u16string treeName = tree_.path().substr(tree_.path().rfind(u'\\') + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory cache;
    ASSERT_TRUE(writeFolder(cache, stale_));
    {
      CacheHarness harness(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      FS_RecordSet* set = nullptr;
      harness.cache()->directoriesTable()->openRecordSet(&set);
      ASSERT_NE(nullptr, set);
      uint32_t a = 0, root = 0, inner = 0, b = 0, unused = 0;
      ASSERT_TRUE(findRow(set, u"a", treeName.c_str(), &a, &root));
      if (c.contradiction == Contradiction::SharedWithAnotherTree) {
        ASSERT_TRUE(findRow(set, u"b", treeName.c_str(), &b, &unused));
        ASSERT_TRUE(findRow(set, u"inner", u"b", &inner, &unused));
      } else {
        ASSERT_TRUE(findRow(set, u"inner", u"a", &inner, &unused));
      }
      ASSERT_TRUE(renumber(set, inner, c.contradiction == Contradiction::ChildOfItsGrandparent ? root : a));
      harness.cache()->directoriesTable()->closeRecordSet(&set);
    }  // closed as the provider closes it: the record speaks for the changed rows
    QueryAnswer stale = answerOf(cache, 3600);
    EXPECT_EQ(CACHE_INVALID, stale.code);
    for (const std::string& row : stale.rows) EXPECT_EQ(1u, fresh_.count(row)) << row;
    // The failed query discarded the cache: the next one builds it again.
    QueryAnswer after = answerOf(cache, 0);
    EXPECT_EQ(CACHE_SUCCESS, after.code);
    EXPECT_EQ(fresh_, after.rows);
  }
}

}  // namespace
