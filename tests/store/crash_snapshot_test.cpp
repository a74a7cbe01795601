// A table's files copied while it is open, at every write of an insert: what a process that died
// at that moment leaves behind. Each copy must reopen with every record whose insert had
// completed, and at most the one in flight in addition (and then whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/mmfile.h"
#include "store/fs_table.h"
#include "store_test_util.h"

namespace {

// Counts the writes of every file the table makes and runs a hook before the chosen one.
struct WriteWatch {
  bool counting = false;
  int writes = 0;
  int hookAt = -1;
  std::function<void()> hook;
};
WriteWatch watch;

class WatchedFile : public AbstractMmFile {
 public:
  explicit WatchedFile(AbstractMmFile* inner) : inner_(inner) {}
  bool create() override { return inner_->create(); }
  bool open() override { return inner_->open(); }
  bool close() override { return inner_->close(); }
  uint64_t read(void* d, uint64_t n) override { return inner_->read(d, n); }
  int64_t write(const void* s, uint64_t n) override {
    if (watch.counting && ++watch.writes == watch.hookAt) watch.hook();
    return inner_->write(s, n);
  }
  bool seek(int32_t o, int32_t m) override { return inner_->seek(o, m); }
  uint32_t tell() override { return inner_->tell(); }
  bool eof() override { return inner_->eof(); }
  bool getSize(uint64_t* s) override { return inner_->getSize(s); }
  const uint8_t* mappedView(uint64_t* n) override { return inner_->mappedView(n); }

 private:
  std::unique_ptr<AbstractMmFile> inner_;
};

AbstractMmFile* watchedFile(const char16_t* path) {
  AbstractMmFile* f = createMmFile(path);
  return f ? new WatchedFile(f) : nullptr;
}

std::u16string nameOf(int i) {
  return u"file" + toU16(std::to_string(i)) + u".dll";
}

// Opens a files table in dir through watched files, with its three indexes and base records.
std::unique_ptr<TestTable> newWatchedTable(const TempDir& dir, int base) {
  std::unique_ptr<TestTable> holder(new TestTable(dir, u"fsc_fil", true, watchedFile));
  TestTable& t = *holder;
  EXPECT_TRUE(t.create(fileSchema()));
  EXPECT_TRUE(t->createIndex(u"fsc_fil_FILENAME", u"FILENAME"));
  EXPECT_TRUE(t->createIndex(u"fsc_fil_SHORTFILENAME", u"SHORTFILENAME"));
  EXPECT_TRUE(t->createIndex(u"fsc_fil_PATHID", u"PATHID"));
  FieldList row(t->fields());
  for (int i = 0; i < base; ++i) {
    setFileRow(row, nameOf(i), i % 3, i);
    EXPECT_TRUE(t->insertRecord(row));
  }
  return holder;
}

// Checks a reopened copy: records 0..complete-1 as written, at most record `complete` beside
// them, every complete record found through each index, and new inserts still working.
void checkCopy(const TempDir& copy, int complete, int attempt) {
  SCOPED_TRACE("write " + std::to_string(attempt) + ", complete " + std::to_string(complete));
  TestTable t(copy, u"fsc_fil", true);
  ASSERT_TRUE(t.open());
  ASSERT_EQ(t->indexes().size(), 3u);
  FieldList row(t->fields());
  uint32_t id = 0;
  int seen = 0;
  for (bool more = t->firstRecordId(&id); more; more = t->nextRecordId(&id), ++seen) {
    ASSERT_LE(int(id), complete);
    ASSERT_TRUE(t->readRecord(id, row)) << id;
    EXPECT_EQ(std::u16string(row.findField(u"FILENAME")->getText()), nameOf(int(id)));
    EXPECT_EQ(row.findField(u"SIZE")->getInt64(), int64_t(id));
    EXPECT_EQ(row.findField(u"PATHID")->getInt32(), int32_t(id % 3));
  }
  EXPECT_GE(seen, complete);
  for (int i = 0; i < complete; ++i) {
    std::u16string upper = nameOf(i);
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    std::u16string pathKey = toU16(std::to_string(i % 3));
    for (auto& probe : {std::make_pair(0, upper), std::make_pair(1, upper), std::make_pair(2, pathKey)}) {
      FS_Index* index = t->indexes()[size_t(probe.first)].get();
      std::vector<uint32_t> hits = scanIds(*t, index, probe.second.c_str());
      EXPECT_NE(std::find(hits.begin(), hits.end(), uint32_t(i)), hits.end())
          << "record " << i << " in index " << probe.first;
    }
  }
  setFileRow(row, u"after.txt", 9, 9);
  ASSERT_TRUE(t->insertRecord(row));
}

TEST(CrashSnapshot, EveryWriteOfAnInsertLeavesAReopenableTable) {
  const int base = 4, extra = 3;
  // First run: how many writes the extra inserts make.
  int writesPerRun = 0;
  {
    TempDir dir;
    auto t = newWatchedTable(dir, base);
    watch = WriteWatch();
    watch.counting = true;
    FieldList row((*t)->fields());
    for (int i = base; i < base + extra; ++i) {
      setFileRow(row, nameOf(i), i % 3, i);
      ASSERT_TRUE((*t)->insertRecord(row));
    }
    writesPerRun = watch.writes;
    watch = WriteWatch();
  }
  ASSERT_GE(writesPerRun, extra * 3);
  for (int at = 1; at <= writesPerRun + 1; ++at) {
    TempDir dir, copy;
    auto t = newWatchedTable(dir, base);
    int complete = base;
    bool taken = false;
    watch = WriteWatch();
    watch.counting = true;
    watch.hookAt = at;
    watch.hook = [&]() {
      for (auto& entry : std::filesystem::directory_iterator(dir.native()))
        copyFileBytes(entry.path(), copy.native() / entry.path().filename());
      taken = true;
      checkCopy(copy, complete, at);
    };
    FieldList row((*t)->fields());
    for (int i = base; i < base + extra; ++i) {
      setFileRow(row, nameOf(i), i % 3, i);
      ASSERT_TRUE((*t)->insertRecord(row));
      complete = i + 1;
    }
    watch = WriteWatch();
    if (!taken) {  // after the last write: a copy of the finished table
      for (auto& entry : std::filesystem::directory_iterator(dir.native()))
        copyFileBytes(entry.path(), copy.native() / entry.path().filename());
      checkCopy(copy, complete, at);
    }
  }
}

}  // namespace
