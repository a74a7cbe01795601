// Native listings of directories longer than one batch of entries: every entry comes exactly
// once with its own size and kind, a name pattern filters across batches, the end is reported
// again when asked once more, and an entry removed before it was read is left out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/drive_map.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// The UTF-16 form of an ASCII name.
std::u16string wide(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

class PosixListingBatches : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(platform.nativePath(temp.path().c_str(), &native));
    ASSERT_TRUE(setDriveMapping(u'T', native));
  }
  void TearDown() override { removeDriveMapping(u'T'); }

  // A file of size bytes (made sparse with ftruncate).
  void rawFile(const std::string& name, off_t size) {
    int fd = open((native + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  // Every entry of the listing of pattern by name, each name counted; the status that ended it.
  std::map<std::u16string, FsFindData> list(const std::u16string& pattern,
                                            std::map<std::u16string, int>* seen,
                                            FsFindHandle** keep = nullptr) {
    std::map<std::u16string, FsFindData> entries;
    FsFindData data;
    FsFindHandle* handle = nullptr;
    FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
    while (result.status == FsFindStatus::Ok) {
      entries[data.name] = data;
      ++(*seen)[data.name];
      result = platform.findNext(handle, &data);
    }
    EXPECT_EQ(result.status, FsFindStatus::NoMoreFiles);
    if (keep)
      *keep = handle;
    else
      platform.findClose(handle);
    return entries;
  }

  Platform& platform = systemPlatform();
  TempDirectory temp;
  std::string native;
};

TEST_F(PosixListingBatches, EveryEntryOfALongDirectoryComesOnceWithItsOwnData) {
  for (int i = 0; i < 300; ++i) rawFile("file" + std::to_string(i) + ".txt", i * 7);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(mkdir((native + "/dir" + std::to_string(i)).c_str(), 0755), 0);
  std::map<std::u16string, int> seen;
  FsFindHandle* handle = nullptr;
  auto entries = list(u"T:\\*", &seen, &handle);
  EXPECT_EQ(entries.size(), 305u);  // a drive root lists no "." and ".."
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1);
  for (int i = 0; i < 300; ++i) {
    std::u16string name = wide("file" + std::to_string(i) + ".txt");
    ASSERT_EQ(entries.count(name), 1u) << i;
    EXPECT_EQ(entries[name].size, uint64_t(i * 7)) << i;
    EXPECT_EQ(entries[name].attributes & FS_ATTR_DIRECTORY, 0u) << i;
  }
  EXPECT_NE(entries[u"dir3"].attributes & FS_ATTR_DIRECTORY, 0u);
  FsFindData data;
  EXPECT_EQ(platform.findNext(handle, &data).status, FsFindStatus::NoMoreFiles);  // asked once more
  platform.findClose(handle);
}

TEST_F(PosixListingBatches, APatternFiltersAcrossBatchesAndDotsComeBelowTheRoot) {
  ASSERT_EQ(mkdir((native + "/sub").c_str(), 0755), 0);
  for (int i = 0; i < 200; ++i) {
    rawFile("sub/a" + std::to_string(i) + ".txt", 1);
    rawFile("sub/b" + std::to_string(i) + ".dat", 2);
  }
  std::map<std::u16string, int> seen;
  auto texts = list(u"T:\\sub\\*.TXT", &seen);
  EXPECT_EQ(texts.size(), 200u);
  for (const auto& entry : texts) EXPECT_EQ(entry.second.size, 1u);
  seen.clear();
  auto all = list(u"T:\\sub\\*", &seen);
  EXPECT_EQ(all.size(), 402u);
  EXPECT_EQ(seen[u"."], 1);
  EXPECT_EQ(seen[u".."], 1);
}

TEST_F(PosixListingBatches, AnEntryRemovedBeforeItsBatchIsReadIsLeftOut) {
  for (int i = 0; i < 150; ++i) rawFile("f" + std::to_string(i), 0);
  FsFindData data;
  FsFindHandle* handle = nullptr;
  ASSERT_EQ(platform.findFirst(u"T:\\*", &data, &handle).status, FsFindStatus::Ok);
  // The first batch is read; every file not handed out yet is removed, except f149. Entries
  // described in that batch still come (as a Windows listing hands out what it has buffered),
  // those of later batches are gone.
  std::map<std::u16string, int> seen;
  ++seen[data.name];
  for (int i = 0; i < 150; ++i) {
    std::string name = "f" + std::to_string(i);
    if (name != "f149" && seen.count(wide(name)) == 0) unlink((native + "/" + name).c_str());
  }
  FsFindResult result;
  while ((result = platform.findNext(handle, &data)).status == FsFindStatus::Ok) ++seen[data.name];
  EXPECT_EQ(result.status, FsFindStatus::NoMoreFiles);
  platform.findClose(handle);
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1);
  EXPECT_EQ(seen.count(u"f149"), 1u);
  EXPECT_LT(seen.size(), 150u);
}

}  // namespace
