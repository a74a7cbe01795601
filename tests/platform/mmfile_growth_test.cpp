// Growth of a mapped file in steps (32 KiB, then a quarter of its length up to 4 MiB), the cut back to its
// data on close, reopening, and the zero-filled tail that a process leaves when it dies with the file open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/mmfile.h"
#include "platform/mmfile_rules.h"
#include "platform/platform.h"
#include "platform/second_process.h"
#include "platform/test_files.h"

namespace {

std::string pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(patternByte(i));
  return bytes;
}

class MmFileGrowthTest : public testing::Test {
 protected:
  std::unique_ptr<AbstractMmFile> file(const std::string& name) {
    return std::unique_ptr<AbstractMmFile>(createMmFile(dir.windowsPath(name).c_str()));
  }
  uint64_t diskSize(const std::string& name) { return std::filesystem::file_size(dir.realPath(name)); }
  // Every byte of the file from the start.
  std::string readAll(AbstractMmFile* f) {
    uint64_t size = 0;
    EXPECT_TRUE(f->getSize(&size));
    std::string bytes(size + 1, '\0');
    EXPECT_TRUE(f->seek(0, FS_SEEK_FROM_START));
    bytes.resize(f->read(&bytes[0], bytes.size()));
    return bytes;
  }

  TestDirectory dir;
};

struct GrowthCase {
  const char* label;
  std::vector<uint64_t> writes;  // lengths of consecutive appends
  uint64_t lengthWhileOpen;      // the file's length on disk after the writes
};

TEST_F(MmFileGrowthTest, GrowsInStepsAndIsCutToItsDataOnClose) {
  const GrowthCase cases[] = {
      {"one small write", {4}, 32768},
      {"just under a step", {32767}, 32768},
      {"exactly a step", {32768}, 65536},
      {"40000 bytes at once", {40000}, 65536},
      {"filling a step in two writes", {30000, 2768}, 32768},
      {"one byte past a full step", {30000, 2768, 1}, 65536},
      {"many small appends", std::vector<uint64_t>(100, 1000), 131072},
      {"a large write after a small one", {10, 100000}, 32768 + 32768 + 98304},
      // Past 128 KiB the step is a quarter of the mapped length, in whole 32 KiB steps.
      {"a quarter of a large file", {1048576, 32768, 1}, 1081344 + 262144},
      {"a quarter of at most 4 MiB", {20971520, 32768, 1}, 21004288 + 4194304},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string name = std::string(c.label) + ".dat";
    auto f = file(name);
    ASSERT_TRUE(f->create());
    std::string expected;
    for (uint64_t n : c.writes) {
      std::string bytes = pattern(expected.size() + n).substr(expected.size());
      ASSERT_EQ(f->write(bytes.data(), n), static_cast<int64_t>(n));
      expected += bytes;
    }
    uint64_t reported = 0;
    ASSERT_TRUE(f->getSize(&reported));
    EXPECT_EQ(reported, c.lengthWhileOpen);
    EXPECT_EQ(diskSize(name), c.lengthWhileOpen);
    EXPECT_EQ(f->tell(), expected.size());
    EXPECT_TRUE(f->seek(0, FS_SEEK_FROM_END));
    EXPECT_EQ(f->tell(), expected.size());  // the logical size, not the length on disk
    ASSERT_TRUE(f->close());
    EXPECT_EQ(diskSize(name), expected.size());

    ASSERT_TRUE(f->open());
    EXPECT_EQ(readAll(f.get()), expected);
    ASSERT_TRUE(f->close());
  }
}

TEST_F(MmFileGrowthTest, AnEmptyFileOpensWithoutAViewAndGrowsOnItsFirstWrite) {
  { std::ofstream(dir.realPath("empty.dat"), std::ios::binary); }
  auto f = file("empty.dat");
  ASSERT_TRUE(f->open());
  uint64_t size = 1;
  ASSERT_TRUE(f->getSize(&size));
  EXPECT_EQ(size, 0u);
  char byte;
  EXPECT_EQ(f->read(&byte, 1), 0u);
  EXPECT_TRUE(f->eof());
  EXPECT_TRUE(f->seek(0, FS_SEEK_FROM_END));
  EXPECT_FALSE(f->seek(-1, FS_SEEK_FROM_END));
  ASSERT_EQ(f->write("abcd", 4), 4);
  EXPECT_EQ(diskSize("empty.dat"), 32768u);
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("empty.dat"), 4u);
}

TEST_F(MmFileGrowthTest, AReopenedFileKeepsItsDataAndGrowsFromItsLength) {
  const std::string data = pattern(100000);
  auto f = file("reopen.dat");
  ASSERT_TRUE(f->create());
  for (size_t at = 0; at < data.size(); at += 777) {
    size_t n = std::min<size_t>(777, data.size() - at);
    ASSERT_EQ(f->write(data.data() + at, n), static_cast<int64_t>(n));
  }
  ASSERT_TRUE(f->close());

  ASSERT_TRUE(f->open());
  EXPECT_EQ(readAll(f.get()), data);
  ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_END));
  ASSERT_EQ(f->write("!", 1), 1);  // the file was exactly full: one more byte grows it a step
  uint64_t size = 0;
  ASSERT_TRUE(f->getSize(&size));
  EXPECT_EQ(size, 100000u + 32768u);
  ASSERT_TRUE(f->seek(50000, FS_SEEK_FROM_START));
  ASSERT_EQ(f->write("mid", 3), 3);
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("reopen.dat"), 100001u);

  std::string expected = data + "!";
  expected.replace(50000, 3, "mid");
  ASSERT_TRUE(f->open());
  EXPECT_EQ(readAll(f.get()), expected);
}

TEST_F(MmFileGrowthTest, AZeroFilledTailIsReadAsData) {
  std::string onDisk = "head" + std::string(32764, '\0');
  std::ofstream(dir.realPath("tail.dat"), std::ios::binary).write(onDisk.data(), onDisk.size());
  auto f = file("tail.dat");
  ASSERT_TRUE(f->open());
  EXPECT_EQ(readAll(f.get()), onDisk);
  EXPECT_TRUE(f->eof());
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("tail.dat"), 32768u);  // closing keeps what was opened as data
}

TEST_F(MmFileGrowthTest, AProcessThatDiesWithTheFileOpenLeavesItsDataAndAZeroTail) {
  std::u16string path = dir.windowsPath("crash.dat");
  std::string narrow;
  ASSERT_TRUE(currentPlatform().toNarrow(path.c_str(), &narrow));
  ASSERT_EQ(runChild("crash-write", {narrow, "40000"}), "40000");

  EXPECT_EQ(diskSize("crash.dat"), 65536u);
  auto f = file("crash.dat");
  ASSERT_TRUE(f->open());
  EXPECT_EQ(readAll(f.get()), pattern(40000) + std::string(65536 - 40000, '\0'));
}

// A sparse file just below the 2 GiB limit: the last bytes up to the limit may be written, a
// write past it fails and leaves the file as it was.
TEST_F(MmFileGrowthTest, WritesStopAtTheTwoGibLimit) {
  const uint64_t start = FS_MMFILE_MAX_SIZE + 1 - 65536;  // 0x7FFF0000
  std::filesystem::path real = dir.realPath("big.dat");
  { std::ofstream(real, std::ios::binary); }
  std::filesystem::resize_file(real, start);
  auto f = file("big.dat");
  ASSERT_TRUE(f->open());
  ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_END));
  const std::string block = pattern(65536);
  EXPECT_EQ(f->write(block.data(), 65536), 0);  // would end at 2 GiB
  EXPECT_EQ(f->tell(), start);
  EXPECT_EQ(f->write(block.data(), 65535), 65535);  // ends at the last addressable byte
  EXPECT_EQ(f->tell(), FS_MMFILE_MAX_SIZE);
  EXPECT_EQ(f->write("x", 1), 0);
  EXPECT_FALSE(f->seek(1, FS_SEEK_FROM_CURRENT));
  ASSERT_TRUE(f->seek(-3, FS_SEEK_FROM_END));
  char tail[4] = {};
  EXPECT_EQ(f->read(tail, 4), 3u);
  EXPECT_EQ(std::string(tail, 3), block.substr(65532, 3));
  ASSERT_TRUE(f->close());
  EXPECT_EQ(std::filesystem::file_size(real), FS_MMFILE_MAX_SIZE);
}

TEST_F(MmFileGrowthTest, AFileTooLargeForThirtyTwoBitPositionsDoesNotOpen) {
  std::filesystem::path real = dir.realPath("huge.dat");
  { std::ofstream(real, std::ios::binary); }
  std::filesystem::resize_file(real, FS_MMFILE_MAX_SIZE + 1);
  auto f = file("huge.dat");
  EXPECT_FALSE(f->open());
  EXPECT_FALSE(f->close());  // the failed open left it closed
}

struct FitCase {
  uint64_t position;
  uint64_t count;
  bool fits;
};

// The limit itself cannot be reached on a test machine's disk; its arithmetic can.
TEST(MmFileRules, WritesMustEndWithinTheThirtyTwoBitPositions) {
  const FitCase cases[] = {
      {0, 0x7FFFFFFF, true},  {0, 0x80000000, false}, {0x7FFFFFFF, 0, true},  {0x7FFFFFFE, 1, true},
      {0x7FFFFFFE, 2, false}, {1, UINT64_MAX, false}, {UINT64_MAX, 1, false}, {0x80000000, 0, false},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(mmfileWriteFits(c.position, c.count), c.fits) << c.position << " + " << c.count;
  }
}

}  // namespace
