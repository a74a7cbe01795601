// The integrity record of a cache's tables: written over a folder of files (one of them large
// enough to be hashed in blocks by a pool of threads) and checked against every kind of change.
#include "sidefiles/integrity_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

const std::vector<std::u16string> NAMES = {u"big.dat", u"small.pxx", u"absent.idx"};

// 9 MiB and a little: several blocks, and more than the calling thread hashes alone.
std::string bigBytes() {
  std::string bytes(size_t(9) * 1024 * 1024 + 5, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
  return bytes;
}

TEST(IntegrityRecord, EveryChangeToACoveredFileOrToTheRecordIsFound) {
  const std::string big = bigBytes();
  struct Case {
    const char* what;
    std::function<bool(const TempDirectory&)> change;
    IntegrityVerdict verdict;
  } cases[] = {
      {"nothing changed", [](const TempDirectory&) { return true; }, IntegrityVerdict::Whole},
      {"one byte of the last block",
       [&](const TempDirectory& t) {
         std::string b = big;
         b[b.size() - 2] ^= 1;
         return t.writeFile(u"big.dat", b);
       },
       IntegrityVerdict::Mismatch},
      {"one byte of the first block",
       [&](const TempDirectory& t) {
         std::string b = big;
         b[3] ^= 0x40;
         return t.writeFile(u"big.dat", b);
       },
       IntegrityVerdict::Mismatch},
      {"cut by a byte",
       [&](const TempDirectory& t) { return t.writeFile(u"big.dat", big.substr(0, big.size() - 1)); },
       IntegrityVerdict::Mismatch},
      {"a small file emptied", [](const TempDirectory& t) { return t.writeFile(u"small.pxx", ""); },
       IntegrityVerdict::Mismatch},
      {"a covered file removed",
       [](const TempDirectory& t) { return systemPlatform().removeFile(t.join(u"small.pxx").c_str()) == 0; },
       IntegrityVerdict::Mismatch},
      {"an absent file appearing", [](const TempDirectory& t) { return t.writeFile(u"absent.idx", ""); },
       IntegrityVerdict::Mismatch},
      {"a folder in a file's place",
       [](const TempDirectory& t) {
         return systemPlatform().removeFile(t.join(u"small.pxx").c_str()) == 0 && t.makeDir(u"small.pxx");
       },
       IntegrityVerdict::Unreadable},
      {"the record removed",
       [](const TempDirectory& t) { return systemPlatform().removeFile(t.join(u"record").c_str()) == 0; },
       IntegrityVerdict::Missing},
      {"the record cut", [](const TempDirectory& t) { return t.writeFile(u"record", "FSCSUMS1"); },
       IntegrityVerdict::Damaged},
      // An earlier build's record: its tables' index keys folded A to Z alone.
      {"the record of an earlier build",
       [](const TempDirectory& t) { return t.writeFile(u"record", "FSCSUMS1" + std::string(40, '\0')); },
       IntegrityVerdict::EarlierKeys},
      {"a record of no build",
       [](const TempDirectory& t) { return t.writeFile(u"record", "FSCSUMS9" + std::string(40, '\0')); },
       IntegrityVerdict::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory folder;
    ASSERT_TRUE(folder.writeFile(u"big.dat", big));
    ASSERT_TRUE(folder.writeFile(u"small.pxx", "0123"));
    // Written by a pool, checked by the calling thread alone and by a pool: the same record.
    ASSERT_TRUE(writeIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), /*threads=*/4));
    ASSERT_EQ(IntegrityVerdict::Whole,
              verifyIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), 1));
    ASSERT_TRUE(c.change(folder));
    EXPECT_EQ(c.verdict, verifyIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), 4));
  }
}

// The caller's mapped bytes stand for the files they are held for: the check hashes them (one
// changed byte or a length that differs is a mismatch), and reads the files not held from disk.
TEST(IntegrityRecord, HeldBytesAreCheckedInPlaceOfTheFiles) {
  const std::string big = bigBytes();
  std::string changed = big;
  changed[big.size() / 2] ^= 0x10;
  const std::string small = "0123";
  auto bytesOf = [](const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); };
  struct Case {
    const char* what;
    const std::string* bigHeld;  // null: big.dat is not held
    uint64_t bigLength;          // the held length
    bool smallHeld;
    const char* smallOnDisk;  // what small.pxx holds on disk when the check runs
    IntegrityVerdict verdict;
  } cases[] = {
      {"both held, as written", &big, big.size(), true, "0123", IntegrityVerdict::Whole},
      {"one held, one read from disk", &big, big.size(), false, "0123", IntegrityVerdict::Whole},
      {"a changed byte in a held block", &changed, big.size(), true, "0123", IntegrityVerdict::Mismatch},
      {"a held view shorter than the file was", &big, big.size() - 1, true, "0123",
       IntegrityVerdict::Mismatch},
      {"a file not held changed on disk", &big, big.size(), false, "0124", IntegrityVerdict::Mismatch},
      {"a held file changed on disk is judged by its bytes", &big, big.size(), true, "0124",
       IntegrityVerdict::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirectory folder;
    ASSERT_TRUE(folder.writeFile(u"big.dat", big));
    ASSERT_TRUE(folder.writeFile(u"small.pxx", small));
    ASSERT_TRUE(writeIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), 4));
    ASSERT_TRUE(folder.writeFile(u"small.pxx", c.smallOnDisk));
    std::vector<MappedTableFile> held;
    if (c.bigHeld) held.push_back({folder.join(u"big.dat"), bytesOf(*c.bigHeld), c.bigLength});
    if (c.smallHeld) held.push_back({folder.join(u"small.pxx"), bytesOf(small), small.size()});
    for (unsigned threads : {1u, 4u})
      EXPECT_EQ(c.verdict,
                verifyIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), threads, held));
  }
}

TEST(IntegrityRecord, AFileThatCannotBeReadLeavesNoRecord) {
  TempDirectory folder;
  ASSERT_TRUE(folder.writeFile(u"record", "an old record"));
  ASSERT_TRUE(folder.makeDir(u"big.dat"));
  EXPECT_FALSE(writeIntegrityRecord(folder.path(), NAMES, folder.join(u"record"), 1));
  EXPECT_FALSE(systemPlatform().entryExists(folder.join(u"record").c_str()));
}

}  // namespace
