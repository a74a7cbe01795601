// Tests of the replacement host's query and results objects, and of the slot order the
// plug-in relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/fs_fileinfo.h"
#include "host/fsconfig.h"
#include "host/fsprovider.h"
#include "host/standin/fsquery.h"
#include "host/standin/fsresults.h"
#include "host/standin/host_logger.h"

namespace {

std::vector<std::pair<std::u16string, int>> specsOf(const FsPathSpecList& list) {
  std::vector<std::pair<std::u16string, int>> out;
  for (size_t i = 0; i < list.count; ++i) out.emplace_back(list.items[i].path, list.items[i].recursive);
  return out;
}

std::vector<std::u16string> namesOf(const FsStringList& list) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < list.count; ++i) out.emplace_back(list.items[i]);
  return out;
}

TEST(FsQuery, SettersRoundTripThroughTheSlots) {
  FsQuery q;
  const FsQueryBase& base = q;
  EXPECT_EQ(base.getIncludePaths().count, 0u);
  EXPECT_EQ(base.getIncludePaths().items, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(base.getCriteria()), "");
  EXPECT_EQ(base.getCpuThrottle(), nullptr);
  EXPECT_FALSE(base.isCaseSensitive());
  EXPECT_FALSE(base.isReusePathLists());

  // Many entries, so the texts move while the list grows (short ones live inside the string).
  std::vector<std::pair<std::u16string, int>> want;
  for (int i = 0; i < 40; ++i) {
    std::u16string p = u"C:\\d" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    q.addInclude(p.c_str(), i % 3 != 0);
    want.emplace_back(p, i % 3 != 0);
  }
  q.addExclude(u"$remote::\\\\srv\\share", false);
  q.addExclude(nullptr);
  q.addFileSystemInclude(u"NTFS");
  q.addFileSystemInclude(u"FAT32");
  q.addFileSystemExclude(u"CDFS");
  q.setCriteria(u"[FILENAME]=={\"*.exe\"}");
  q.setCaseSensitive(true);
  q.setCpuThrottle("1000:10:30:70");
  q.setReusePathLists(true);

  EXPECT_EQ(specsOf(base.getIncludePaths()), want);
  EXPECT_EQ(specsOf(base.getExcludePaths()),
            (std::vector<std::pair<std::u16string, int>>{{u"$remote::\\\\srv\\share", 0}, {u"", 1}}));
  EXPECT_EQ(namesOf(base.getFileSystemIncludes()), (std::vector<std::u16string>{u"NTFS", u"FAT32"}));
  EXPECT_EQ(namesOf(base.getFileSystemExcludes()), (std::vector<std::u16string>{u"CDFS"}));
  EXPECT_EQ(std::u16string(base.getCriteria()), u"[FILENAME]=={\"*.exe\"}");
  EXPECT_TRUE(base.isCaseSensitive());
  EXPECT_STREQ(base.getCpuThrottle(), "1000:10:30:70");
  EXPECT_TRUE(base.isReusePathLists());

  q.setCpuThrottle(nullptr);
  EXPECT_EQ(base.getCpuThrottle(), nullptr);
  q.clearIncludes();
  q.clearFileSystemExcludes();
  EXPECT_EQ(base.getIncludePaths().count, 0u);
  EXPECT_EQ(base.getFileSystemExcludes().count, 0u);
  EXPECT_EQ(base.getFileSystemIncludes().count, 2u);
}

TEST(FsQuery, CopyPointsIntoItsOwnTexts) {
  FsQuery* original = new FsQuery;
  original->addInclude(u"C:\\Windows", true);
  original->addFileSystemInclude(u"NTFS");
  FsQuery copy(*original);
  FsQuery assigned;
  assigned = *original;
  delete original;  // the copies' lists must not point into it
  for (const FsQuery* q : {&copy, &assigned}) {
    EXPECT_EQ(specsOf(q->getIncludePaths()),
              (std::vector<std::pair<std::u16string, int>>{{u"C:\\Windows", 1}}));
    EXPECT_EQ(namesOf(q->getFileSystemIncludes()), (std::vector<std::u16string>{u"NTFS"}));
  }
}

TEST(FsQuery, ListEquality) {
  FsPathSpec a[] = {{u"C:\\a", 1}, {u"C:\\b", 0}};
  FsPathSpec sameAsA[] = {{u"C:\\a", 1}, {u"C:\\b", 0}};
  FsPathSpec otherFlag[] = {{u"C:\\a", 1}, {u"C:\\b", 1}};
  FsPathSpec otherCase[] = {{u"C:\\A", 1}, {u"C:\\b", 0}};
  FsPathSpec prefix[] = {{u"C:\\a", 1}};
  struct Case {
    FsPathSpecList x, y;
    bool equal;
  } cases[] = {
      {{a, 2}, {sameAsA, 2}, true}, {{a, 2}, {otherFlag, 2}, false},    {{a, 2}, {otherCase, 2}, false},
      {{a, 2}, {prefix, 1}, false}, {{nullptr, 0}, {nullptr, 0}, true}, {{prefix, 1}, {a, 1}, true},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(fsPathSpecListsEqual(cases[i].x, cases[i].y), cases[i].equal) << "case " << i;
  }
  const char16_t* n1[] = {u"NTFS", u"FAT"};
  const char16_t* n2[] = {u"NTFS", u"FAT"};
  const char16_t* n3[] = {u"NTFS", u"fat"};
  EXPECT_TRUE(fsStringListsEqual({n1, 2}, {n2, 2}));
  EXPECT_FALSE(fsStringListsEqual({n1, 2}, {n3, 2}));
  EXPECT_FALSE(fsStringListsEqual({n1, 2}, {n2, 1}));
}

TEST(FsResults, CollectsCopiesInOrder) {
  FsResults results;
  FsResultsBase& base = results;
  std::u16string dir = u"C:\\A\\B\\";
  std::u16string name = u"tool.exe";
  base.addFile(dir.c_str(), name.c_str(), 5000000000ULL, 0x22B6, u"0123456789abcdef0123456789abcdef",
               0xDEADBEEF, 7);
  dir.assign(u"overwritten");  // the host's buffers change after the call
  name.assign(u"x");
  base.addFile(u"D:\\", u"b", 0, 0x2000, nullptr, 0, 0);
  base.addFile(nullptr, nullptr, 1, 1, u"0", 1, 1);
  ASSERT_EQ(base.count(), 3u);
  const std::vector<FsResultRow>& rows = results.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].directory, u"C:\\A\\B\\");
  EXPECT_EQ(rows[0].name, u"tool.exe");
  EXPECT_EQ(rows[0].size, 5000000000ULL);
  EXPECT_EQ(rows[0].mode, 0x22B6u);
  EXPECT_EQ(rows[0].md5, u"0123456789abcdef0123456789abcdef");
  EXPECT_EQ(rows[0].crc32, 0xDEADBEEFu);
  EXPECT_EQ(rows[0].q32, 7u);
  EXPECT_FALSE(rows[0].fromFileInfo);
  EXPECT_EQ(rows[1].directory, u"D:\\");
  EXPECT_EQ(rows[1].md5, u"");
  EXPECT_EQ(rows[2].directory, u"");
  EXPECT_EQ(rows[2].name, u"");
}

// The direct walk's record is read as it stands: stored names, size, mode and known bits,
// nothing completed from the file system.
TEST(FsResults, FileInfoRecordIsReadAsItStands) {
  std::vector<FsResultRow> streamed;
  FsCallbackResults results([&](const FsResultRow& row) { streamed.push_back(row); });
  FsFileInfo full;
  full.setDirectory(u"C:\\x\\");
  full.setFileName(u"y.dll");
  full.setSize(12);
  full.setMode(0x23FE);
  FsFileInfo namesOnly;  // a file that does not exist: completing it would fail
  namesOnly.setDirectory(u"C:\\no such directory\\");
  namesOnly.setFileName(u"z.txt");
  FsFileInfo empty;
  EXPECT_EQ(results.addFileInfo(&full), 0);
  EXPECT_EQ(results.addFileInfo(&namesOnly), 0);
  EXPECT_EQ(results.addFileInfo(&empty), 0);
  results.addFile(u"C:\\", u"f", 1, 0, u"0", 0, 0);
  ASSERT_EQ(streamed.size(), 4u);
  EXPECT_TRUE(streamed[0].fromFileInfo);
  EXPECT_EQ(streamed[0].directory, u"C:\\x\\");
  EXPECT_EQ(streamed[0].name, u"y.dll");
  EXPECT_EQ(streamed[0].size, 12u);
  EXPECT_EQ(streamed[0].mode, 0x23FEu);
  EXPECT_EQ(streamed[0].knownBits, FSINFO_SIZE | FSINFO_MODE);
  EXPECT_EQ(streamed[0].md5, u"0");
  EXPECT_EQ(streamed[1].name, u"z.txt");
  EXPECT_EQ(streamed[1].knownBits, 0u);
  EXPECT_EQ(streamed[1].size, 0u);
  EXPECT_EQ(namesOnly.knownBits(), 0u);  // not completed by the host
  EXPECT_FALSE(namesOnly.failed());
  EXPECT_EQ(streamed[2].directory, u"");  // absent texts come out empty
  EXPECT_EQ(streamed[2].name, u"");
  EXPECT_FALSE(streamed[3].fromFileInfo);
  EXPECT_EQ(results.count(), 4u);
  EXPECT_EQ(results.unreadFileInfos(), 0u);
}

TEST(FsResults, NullFileInfoRecordIsCountedAndLogged) {
  FsResults results;
  HostLogCapture capture;
  EXPECT_NE(results.addFileInfo(nullptr), 0);
  EXPECT_NE(capture.text().find("null record"), std::string::npos);
  EXPECT_EQ(results.unreadFileInfos(), 1u);
  EXPECT_EQ(results.count(), 0u);
  EXPECT_TRUE(results.rows().empty());
}

// A provider with the pure operations filled in, to reach the base class's own operations.
class MinimalProvider : public FsProvider {
 public:
  int init(const FsConfig*) override { return 0; }
  int auxOperation(int, void*) override { return 0; }
  int executeQueryEx(FsResultsBase*, FsQueryBase*, uint32_t, uint32_t) override { return 1; }
};

TEST(FsProvider, DefaultsAnswerZeroAndCopyingCopiesNothing) {
  MinimalProvider a, b;
  FsProvider& base = a;
  EXPECT_EQ(base.shutdown(nullptr), 0);
  EXPECT_EQ(base.reset(nullptr), 0);
  MinimalProvider copy(a);  // goes through FsProvider's copy constructor and assignment
  b = a;
  static_cast<FsProvider&>(copy) = static_cast<const FsProvider&>(b);
  EXPECT_EQ(sizeof(FsProvider), sizeof(void*));  // nothing but the virtual table pointer
  FsProvider* heap = new MinimalProvider;
  delete heap;  // through the virtual destructor
}

// Virtual table index of a member function pointer under the Itanium C++ ABI (both builds
// here use it): the pointer word holds 1 + the byte offset in the table. Negative when the
// representation is another one.
template <typename M>
long vtableIndex(M member) {
  struct ItaniumMemberPointer {
    uintptr_t ptr;
    ptrdiff_t adj;
  };
  if (sizeof(M) != sizeof(ItaniumMemberPointer)) return -1;
  ItaniumMemberPointer raw;
  std::memcpy(&raw, &member, sizeof raw);
  if ((raw.ptr & 1) == 0) return -1;
  return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

TEST(HostSlots, DeclarationOrderIsTheHostsSlotOrder) {
  if (vtableIndex(&FsQueryBase::getCriteria) < 0)
    GTEST_SKIP() << "member pointers are not in the Itanium form";
  struct Case {
    const char* what;
    long index;  // in this ABI's table
    long slot;   // the host's slot number (one table entry for the destructor)
  } cases[] = {
      {"query include paths", vtableIndex(&FsQueryBase::getIncludePaths), 8},
      {"query exclude paths", vtableIndex(&FsQueryBase::getExcludePaths), 9},
      {"query fs includes", vtableIndex(&FsQueryBase::getFileSystemIncludes), 10},
      {"query fs excludes", vtableIndex(&FsQueryBase::getFileSystemExcludes), 11},
      {"query criteria", vtableIndex(&FsQueryBase::getCriteria), 12},
      {"query case flag", vtableIndex(&FsQueryBase::isCaseSensitive), 13},
      {"query throttle", vtableIndex(&FsQueryBase::getCpuThrottle), 22},
      {"query reuse flag", vtableIndex(&FsQueryBase::isReusePathLists), 24},
      {"results file info", vtableIndex(&FsResultsBase::addFileInfo), 1},
      {"results add file", vtableIndex(&FsResultsBase::addFile), 2},
      {"config get value", vtableIndex(&FsConfig::getValue), 3},
      // The provider's destructor is slot 0: two entries in this ABI, one in the host's.
      {"provider init", vtableIndex(&FsProvider::init) - 1, 1},
      {"provider aux", vtableIndex(&FsProvider::auxOperation) - 1, 2},
      {"provider shutdown", vtableIndex(&FsProvider::shutdown) - 1, 3},
      {"provider reset", vtableIndex(&FsProvider::reset) - 1, 4},
      {"provider query", vtableIndex(&FsProvider::executeQueryEx) - 1, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.index, c.slot) << c.what;
}

}  // namespace
