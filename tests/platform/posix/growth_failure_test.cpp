// A write whose growth the system refuses (the file-size limit of the process) fails and leaves
// the file as it was; only the native build can impose such a limit on itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/mmfile.h"
#include "platform/test_files.h"
#include "support/posix_file_size_limit.h"

namespace {

TEST(MmFileGrowthFailure, ARefusedGrowthFailsTheWriteAndKeepsTheFileUsable) {
  TestDirectory dir;
  std::u16string path = dir.windowsPath("limited.dat");
  std::unique_ptr<AbstractMmFile> f(createMmFile(path.c_str()));
  ASSERT_TRUE(f->create());
  const std::string first(32768, 'a');
  {
    FileSizeLimit limit(40000);
    ASSERT_TRUE(limit.ok());
    ASSERT_EQ(f->write(first.data(), 32767), 32767);  // one growth step: 32768 bytes on disk
    ASSERT_EQ(f->write(first.data(), 1), 1);          // fills the step without growing
    EXPECT_EQ(f->write("b", 1), 0);                   // the next step passes the limit
    EXPECT_EQ(f->tell(), 32768u);
    uint64_t size = 0;
    ASSERT_TRUE(f->getSize(&size));
    EXPECT_EQ(size, 32768u);
    ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_START));
    std::string back(32769, '\0');
    EXPECT_EQ(f->read(&back[0], back.size()), 32768u);  // the old view is back in place
    back.resize(32768);
    EXPECT_EQ(back, first);
    ASSERT_TRUE(f->seek(100, FS_SEEK_FROM_START));
    EXPECT_EQ(f->write("c", 1), 1);  // writes inside the data still work
  }
  ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_END));
  EXPECT_EQ(f->write("b", 1), 1);  // without the limit the file grows again
  ASSERT_TRUE(f->close());
  std::string expected = first + "b";
  expected[100] = 'c';
  EXPECT_EQ(std::filesystem::file_size(dir.realPath("limited.dat")), expected.size());
  ASSERT_TRUE(f->open());
  std::string back(expected.size(), '\0');
  EXPECT_EQ(f->read(&back[0], back.size()), expected.size());
  EXPECT_EQ(back, expected);
}

}  // namespace
