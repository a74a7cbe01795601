// A mapped file grown through many steps, the way the record store grows its files: the view
// after every growth shows every byte written so far (also bytes rewritten in place between
// growths), and a file opened with a length that is no multiple of a page grows from there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mmfile.h"
#include "support/temp_directory.h"

namespace {

// A byte that differs from its neighbours and from its value in earlier steps.
char byteAt(size_t i, unsigned round) {
  return static_cast<char>((i * 131 + round * 7 + i / 4099) & 0xFF);
}

std::string viewText(AbstractMmFile* file) {
  uint64_t size = 0;
  const uint8_t* bytes = file->mappedView(&size);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

TEST(MmFileViewGrowth, TheViewHoldsEveryByteAcrossManyGrowthsAndRewrites) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::unique_ptr<AbstractMmFile> file(createMmFile(temp.join(u"grown.dat").c_str()));
  ASSERT_TRUE(file->create());
  std::string expected;
  const size_t piece = 1000;  // 1000-byte appends cross a 32 KiB step every 33 writes
  for (unsigned round = 0; round < 300; ++round) {
    std::string bytes(piece, '\0');
    for (size_t k = 0; k < piece; ++k) bytes[k] = byteAt(expected.size() + k, 0);
    ASSERT_EQ(file->write(bytes.data(), piece), static_cast<int64_t>(piece));
    expected += bytes;
    // A rewrite in place of a byte near the start, as the index heads and record counts are.
    size_t at = (round * 4093) % expected.size();
    char changed = byteAt(at, round + 1);
    ASSERT_TRUE(file->seek(static_cast<int32_t>(at), FS_SEEK_FROM_START));
    ASSERT_EQ(file->write(&changed, 1), 1);
    expected[at] = changed;
    ASSERT_TRUE(file->seek(0, FS_SEEK_FROM_END));
    if (round % 37 == 0) {
      ASSERT_EQ(viewText(file.get()), expected) << "after round " << round;
    }
  }
  EXPECT_EQ(viewText(file.get()), expected);
  ASSERT_TRUE(file->close());

  ASSERT_TRUE(file->open());
  EXPECT_EQ(viewText(file.get()), expected);
  ASSERT_TRUE(file->close());
}

TEST(MmFileViewGrowth, AFileOfAnOddLengthGrowsFromItsData) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string expected(278, '\0');
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = byteAt(i, 3);
  ASSERT_TRUE(temp.writeFile(u"odd.dat", expected));
  std::unique_ptr<AbstractMmFile> file(createMmFile(temp.join(u"odd.dat").c_str()));
  ASSERT_TRUE(file->open());
  ASSERT_TRUE(file->seek(0, FS_SEEK_FROM_END));
  std::string more(70000, '\0');
  for (size_t k = 0; k < more.size(); ++k) more[k] = byteAt(expected.size() + k, 4);
  ASSERT_EQ(file->write(more.data(), more.size()), static_cast<int64_t>(more.size()));
  expected += more;
  uint64_t length = 0;
  ASSERT_TRUE(file->getSize(&length));
  EXPECT_EQ(length, 278u + 32768u + 65536u);  // one step plus the write rounded down to steps
  EXPECT_EQ(viewText(file.get()), expected);
  ASSERT_TRUE(file->close());
  ASSERT_TRUE(file->open());
  EXPECT_EQ(viewText(file.get()), expected);
  ASSERT_TRUE(file->close());
}

}  // namespace
