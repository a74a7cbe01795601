// The memory-mapped file as a stream: create, open, read, write, seek, tell, eof, getSize, close.
#include "platform/mmfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/test_files.h"

namespace {

// Exercises a mapped file through its AbstractMmFile interface and checks the result on disk with
// std::filesystem, so the object's answers and the file's real length are tested apart. The
// fixture turns a bare name into two paths in one directory: windowsPath for the object under
// test, realPath for the checks made around it. Tests create or open a file, move and transfer
// bytes, and usually close it before measuring, because a file that has grown stays longer than
// its data until then.
class MmFileTest : public testing::Test {
 protected:
  // A new file object over name in the test directory.
  std::unique_ptr<AbstractMmFile> file(const std::string& name) {
    // The factory returns an owning raw pointer, so it is wrapped at once. Making the object
    // leaves the disk alone; create() or open() does that.
    return std::unique_ptr<AbstractMmFile>(createMmFile(dir.windowsPath(name).c_str()));
  }
  uint64_t diskSize(const std::string& name) { return std::filesystem::file_size(dir.realPath(name)); }
  void writeDisk(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before an object opens the file. An existing file is replaced, not appended to.
    std::ofstream(dir.realPath(name), std::ios::binary).write(bytes.data(), bytes.size());
  }

  // A fixture member outlives the test body's locals, so file objects declared in a test are
  // destroyed before the directory is.
  TestDirectory dir;
};

TEST_F(MmFileTest, NullPathGivesNoObject) {
  EXPECT_EQ(createMmFile(nullptr), nullptr);
}

TEST_F(MmFileTest, WriteThenReadBackWithinOneFile) {
  auto f = file("a.dat");
  ASSERT_TRUE(f->create());
  EXPECT_EQ(f->write("abcdef", 6), 6);
  EXPECT_EQ(f->tell(), 6u);
  ASSERT_TRUE(f->seek(2, FS_SEEK_FROM_START));
  // Positions 2 and 3 change from "cd" to "XY" and the position moves to 4. The data still ends at
  // 6, which is the length left after close.
  EXPECT_EQ(f->write("XY", 2), 2);  // overwrites inside the data
  EXPECT_EQ(f->tell(), 4u);
  ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_START));
  char out[16] = {};
  EXPECT_EQ(f->read(out, 6), 6u);
  EXPECT_EQ(std::string(out, 6), "abXYef");
  // This read ended exactly at the end of the data, but got all it asked for, so the flag stays
  // clear.
  EXPECT_FALSE(f->eof());
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("a.dat"), 6u);
}

TEST_F(MmFileTest, OperationsOnAClosedObjectFail) {
  auto f = file("closed.dat");
  char byte = 0;
  uint64_t size = 0;
  EXPECT_FALSE(f->open());  // missing file
  EXPECT_FALSE(f->close());
  EXPECT_FALSE(f->getSize(&size));
  EXPECT_EQ(f->write("x", 1), 0);
  EXPECT_EQ(f->read(&byte, 1), 0u);
  EXPECT_TRUE(f->eof());
  // The failed open and write must not have brought the file into being.
  EXPECT_FALSE(std::filesystem::exists(dir.realPath("closed.dat")));
}

TEST_F(MmFileTest, CreateFailsWhereTheDirectoryIsMissing) {
  std::u16string path = dir.windowsPath("no-such-dir") + u"\\f.dat";
  std::unique_ptr<AbstractMmFile> f(createMmFile(path.c_str()));
  // Only the last part of a path can be created; a missing directory is an error, and the object
  // stays closed.
  EXPECT_FALSE(f->create());
  EXPECT_FALSE(f->open());
  EXPECT_EQ(f->write("x", 1), 0);
}

TEST_F(MmFileTest, CreateAndOpenRefuseWhileOpen) {
  auto f = file("twice.dat");
  ASSERT_TRUE(f->create());
  EXPECT_FALSE(f->create());
  EXPECT_FALSE(f->open());
  EXPECT_FALSE(f->getSize(nullptr));
  // Succeeds only because the refused calls above left the file open.
  ASSERT_TRUE(f->close());
  EXPECT_TRUE(f->open());  // the object may be opened again after close
  EXPECT_TRUE(f->close());
}

TEST_F(MmFileTest, ADirectoryIsNotAFile) {
  std::filesystem::create_directory(dir.realPath("sub"));
  auto f = file("sub");
  EXPECT_FALSE(f->open());
  EXPECT_FALSE(f->create());
  // Neither failed attempt may leave the object half open.
  EXPECT_FALSE(f->close());
}

TEST_F(MmFileTest, CreateTruncatesAnExistingFile) {
  writeDisk("old.dat", std::string(5000, 'o'));
  auto f = file("old.dat");
  ASSERT_TRUE(f->create());
  // Starts at 1 so that a getSize that stored nothing would be noticed.
  uint64_t size = 1;
  ASSERT_TRUE(f->getSize(&size));
  EXPECT_EQ(size, 0u);
  char byte;
  EXPECT_EQ(f->read(&byte, 1), 0u);
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("old.dat"), 0u);
}

struct SeekCase {
  int32_t offset;
  int32_t mode;
  bool ok;
  uint32_t position;  // after the seek (unchanged from 4 when it fails)
};

TEST_F(MmFileTest, SeekStaysWithinTheData) {
  // Each case starts at position 4 of 10 bytes, and both ends are allowed targets: 4 + 6 = 10
  // succeeds, 4 + 7 = 11 fails. Modes 0 and 4 are unknown. From position 4, INT32_MAX gives a sum
  // beyond 32-bit signed range, which must be refused rather than wrap round.
  const SeekCase cases[] = {{0, FS_SEEK_FROM_START, true, 0},
                            {10, FS_SEEK_FROM_START, true, 10},
                            {11, FS_SEEK_FROM_START, false, 4},
                            {-1, FS_SEEK_FROM_START, false, 4},
                            {0, FS_SEEK_FROM_END, true, 10},
                            {1, FS_SEEK_FROM_END, false, 4},
                            {-10, FS_SEEK_FROM_END, true, 0},
                            {-11, FS_SEEK_FROM_END, false, 4},
                            {-4, FS_SEEK_FROM_CURRENT, true, 0},
                            {-5, FS_SEEK_FROM_CURRENT, false, 4},
                            {6, FS_SEEK_FROM_CURRENT, true, 10},
                            {7, FS_SEEK_FROM_CURRENT, false, 4},
                            {0, FS_SEEK_FROM_CURRENT, true, 4},
                            {0, 0, false, 4},
                            {0, 4, false, 4},
                            {INT32_MIN, FS_SEEK_FROM_CURRENT, false, 4},
                            {INT32_MAX, FS_SEEK_FROM_CURRENT, false, 4}};
  auto f = file("seek.dat");
  ASSERT_TRUE(f->create());
  ASSERT_EQ(f->write("0123456789", 10), 10);  // on disk the file is a whole growth step
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "seek(" << c.offset << ", " << c.mode << ")");
    // Earlier cases may have moved the position, so it is put back before each one.
    ASSERT_TRUE(f->seek(4, FS_SEEK_FROM_START));
    EXPECT_EQ(f->seek(c.offset, c.mode), c.ok);
    EXPECT_EQ(f->tell(), c.position);
  }
}

TEST_F(MmFileTest, ShortReadsSetTheEofFlagAndFullReadsClearIt) {
  writeDisk("four.dat", "wxyz");
  auto f = file("four.dat");
  ASSERT_TRUE(f->open());
  char out[8] = {};
  // Eight bytes asked for, four present: the read delivers what there is and sets the flag.
  EXPECT_EQ(f->read(out, 8), 4u);
  EXPECT_EQ(std::string(out, 4), "wxyz");
  EXPECT_TRUE(f->eof());
  EXPECT_EQ(f->read(out, 4), 0u);
  EXPECT_TRUE(f->eof());
  EXPECT_EQ(f->tell(), 4u);
  EXPECT_EQ(f->read(out, 0), 0u);  // asking for nothing is not cut short
  EXPECT_FALSE(f->eof());
  ASSERT_TRUE(f->seek(1, FS_SEEK_FROM_START));
  // From position 1 three bytes remain, so this read is full although it ends at the end of the
  // data.
  EXPECT_EQ(f->read(out, 3), 3u);
  EXPECT_EQ(std::string(out, 3), "xyz");
  EXPECT_FALSE(f->eof());
}

TEST_F(MmFileTest, DestructorClosesAndCutsTheFile) {
  {
    // The inner block ends the object's life without a close() call, so the length checked after
    // it is the destructor's work.
    auto f = file("dtor.dat");
    ASSERT_TRUE(f->create());
    ASSERT_EQ(f->write("12345", 5), 5);
    EXPECT_EQ(diskSize("dtor.dat"), FS_MMFILE_GROWTH_STEP);
  }
  EXPECT_EQ(diskSize("dtor.dat"), 5u);
}

// A file only read keeps its length and its modification time; one written past its data is
// cut back to its data on close, which stamps it as modified.
TEST_F(MmFileTest, CloseTouchesOnlyAFileLongerThanItsData) {
  // Two days back, so a stamp made during the test differs from it even where file times are
  // coarse.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  struct Case {
    const char* what;
    bool write;
    uint64_t length;
    bool stamped;
  } cases[] = {
      {"opened and read", false, 10, false},
      {"grown by a write", true, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeDisk("kept.dat", "0123456789");
    // Must follow writeDisk, since writing the file stamps it with the current time.
    std::filesystem::last_write_time(dir.realPath("kept.dat"), old);
    // The time as the system keeps it (it may hold it more coarsely than it was given).
    const auto before = std::filesystem::last_write_time(dir.realPath("kept.dat"));
    auto f = file("kept.dat");
    ASSERT_TRUE(f->open());
    char out[4];
    EXPECT_EQ(f->read(out, 4), 4u);
    if (c.write) {
      // Appending at the end makes the data 10 + 2 = 12 bytes; writing at position 4, where the
      // read stopped, would leave it at 10.
      ASSERT_TRUE(f->seek(0, FS_SEEK_FROM_END));
      ASSERT_EQ(f->write("ab", 2), 2);
    }
    ASSERT_TRUE(f->close());
    EXPECT_EQ(diskSize("kept.dat"), c.length);
    EXPECT_EQ(std::filesystem::last_write_time(dir.realPath("kept.dat")) != before, c.stamped);
  }
}

TEST_F(MmFileTest, WritesOfNothingOrFromNowhereWriteNothing) {
  auto f = file("none.dat");
  ASSERT_TRUE(f->create());
  EXPECT_EQ(f->write("x", 0), 0);
  // A null source with a nonzero count is answered with 0, and neither the position nor the data
  // length moves.
  EXPECT_EQ(f->write(nullptr, 4), 0);
  EXPECT_EQ(f->tell(), 0u);
  ASSERT_TRUE(f->close());
  EXPECT_EQ(diskSize("none.dat"), 0u);
}

}  // namespace
