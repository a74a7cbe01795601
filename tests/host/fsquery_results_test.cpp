// Tests of the replacement host's query and results objects, read through the calls the
// plug-in makes of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/abi/fsquery_calls.h"
#include "host/abi/fsresults_calls.h"
#include "host/fs_fileinfo_record.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"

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
  const FsQueryBase* base = q.object();
  EXPECT_EQ(queryIncludePaths(base).count, 0u);
  EXPECT_EQ(queryIncludePaths(base).items, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(queryCriteria(base)), "");
  EXPECT_EQ(queryCpuThrottle(base), nullptr);
  EXPECT_FALSE(queryCaseSensitive(base));
  EXPECT_FALSE(queryReusePathLists(base));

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

  EXPECT_EQ(specsOf(queryIncludePaths(base)), want);
  EXPECT_EQ(specsOf(queryExcludePaths(base)),
            (std::vector<std::pair<std::u16string, int>>{{u"$remote::\\\\srv\\share", 0}, {u"", 1}}));
  EXPECT_EQ(namesOf(queryFileSystemIncludes(base)), (std::vector<std::u16string>{u"NTFS", u"FAT32"}));
  EXPECT_EQ(namesOf(queryFileSystemExcludes(base)), (std::vector<std::u16string>{u"CDFS"}));
  EXPECT_EQ(std::u16string(queryCriteria(base)), u"[FILENAME]=={\"*.exe\"}");
  EXPECT_TRUE(queryCaseSensitive(base));
  EXPECT_STREQ(queryCpuThrottle(base), "1000:10:30:70");
  EXPECT_TRUE(queryReusePathLists(base));

  q.setCpuThrottle(nullptr);
  EXPECT_EQ(queryCpuThrottle(base), nullptr);
  q.clearIncludes();
  q.clearFileSystemExcludes();
  EXPECT_EQ(queryIncludePaths(base).count, 0u);
  EXPECT_EQ(queryFileSystemExcludes(base).count, 0u);
  EXPECT_EQ(queryFileSystemIncludes(base).count, 2u);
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
    EXPECT_EQ(specsOf(queryIncludePaths(q->object())),
              (std::vector<std::pair<std::u16string, int>>{{u"C:\\Windows", 1}}));
    EXPECT_EQ(namesOf(queryFileSystemIncludes(q->object())), (std::vector<std::u16string>{u"NTFS"}));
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
  FsResultsBase* base = results.object();
  std::u16string dir = u"C:\\A\\B\\";
  std::u16string name = u"tool.exe";
  resultsAddFile(base, dir.c_str(), name.c_str(), 5000000000ULL, 0x22B6, u"0123456789abcdef0123456789abcdef",
                 0xDEADBEEF, 7);
  dir.assign(u"overwritten");  // the host's buffers change after the call
  name.assign(u"x");
  resultsAddFile(base, u"D:\\", u"b", 0, 0x2000, nullptr, 0, 0);
  resultsAddFile(base, nullptr, nullptr, 1, 1, u"0", 1, 1);
  ASSERT_EQ(results.count(), 3u);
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

// A record as the direct walk hands it over, filled here without the walk: the host reads the
// record's layout alone.
class SampleRecord : public FsFileInfoRecord {
 public:
  SampleRecord(const char16_t* directory, const char16_t* name, uint64_t size, uint32_t mode,
               uint32_t known) {
    directory_ = const_cast<char16_t*>(directory);
    fileName_ = const_cast<char16_t*>(name);
    size_ = size;
    mode_ = mode;
    known_ = known;
  }
};

// The direct walk's record is read as it stands: stored names, size, mode and known bits,
// nothing completed from the file system.
TEST(FsResults, FileInfoRecordIsReadAsItStands) {
  std::vector<FsResultRow> streamed;
  FsCallbackResults results([&](const FsResultRow& row) { streamed.push_back(row); });
  SampleRecord full(u"C:\\x\\", u"y.dll", 12, 0x23FE, FSINFO_SIZE | FSINFO_MODE);
  SampleRecord namesOnly(u"C:\\no such directory\\", u"z.txt", 0, 0, 0);  // nothing known
  SampleRecord empty(nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(resultsAddFileInfo(results.object(), &full), 0);
  EXPECT_EQ(resultsAddFileInfo(results.object(), &namesOnly), 0);
  EXPECT_EQ(resultsAddFileInfo(results.object(), &empty), 0);
  resultsAddFile(results.object(), u"C:\\", u"f", 1, 0, u"0", 0, 0);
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

// With a view sink, the files of addFile are seen in the provider's own texts during the call
// (null texts as empty views) and those of addFileInfo still come as rows.
TEST(FsResults, ViewSinkSeesAddFileTextsAndRowsCarryFileInfo) {
  std::vector<std::string> seen;
  std::vector<FsResultRow> rows;
  const char16_t* directory = u"C:\\A\\";
  FsCallbackResults results([&](const FsResultRow& row) { rows.push_back(row); },
                            [&](const FsResultView& file) {
                              EXPECT_EQ(file.directory.empty() ? nullptr : file.directory.data(),
                                        file.directory.empty() ? nullptr : directory);
                              seen.push_back(std::string(file.name.begin(), file.name.end()) + "|" +
                                             std::to_string(file.size) + "|" + std::to_string(file.mode) +
                                             "|" + std::string(file.md5.begin(), file.md5.end()) + "|" +
                                             std::to_string(file.crc32) + "|" + std::to_string(file.q32) +
                                             "|" + std::to_string(file.directory.size()));
                            });
  resultsAddFile(results.object(), directory, u"tool.exe", 5000000000ULL, 0x22B6, u"0", 0xDEADBEEF, 7);
  resultsAddFile(results.object(), nullptr, nullptr, 1, 2, nullptr, 3, 4);
  SampleRecord info(u"C:\\x\\", u"y.dll", 12, 0x23FE, FSINFO_SIZE | FSINFO_MODE);
  EXPECT_EQ(resultsAddFileInfo(results.object(), &info), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"tool.exe|5000000000|8886|0|3735928559|7|5", "|1|2||3|4|0"}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].fromFileInfo);
  EXPECT_EQ(rows[0].name, u"y.dll");
  EXPECT_EQ(results.count(), 3u);
}

TEST(FsResults, NullFileInfoRecordIsCountedAndLogged) {
  FsResults results;
  HostLogCapture capture;
  EXPECT_NE(resultsAddFileInfo(results.object(), nullptr), 0);
  EXPECT_NE(capture.text().find("null record"), std::string::npos);
  EXPECT_EQ(results.unreadFileInfos(), 1u);
  EXPECT_EQ(results.count(), 0u);
  EXPECT_TRUE(results.rows().empty());
}

}  // namespace
