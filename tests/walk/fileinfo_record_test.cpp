// Tests of the file-information record itself: construction, texts, setters and known bits.
#include <gtest/gtest.h>

#include <string>

#include "host/fs_fileinfo.h"

namespace {

// Exercises the record without any file being read: no test here gives it both a directory and a
// name and then asks for an unknown field. Values go in through the setters and come back through
// the stored getters, with the known bits telling which were set. Texts pass through textOf, which
// turns null into a visible word so that a failed comparison prints instead of reading a null
// pointer.
std::u16string textOf(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string(u"<null>");
}

TEST(FsFileInfoRecord, StartsEmptyWithTheTwoHostTexts) {
  FsFileInfo info;
  EXPECT_EQ(nullptr, info.directory());
  EXPECT_EQ(nullptr, info.fileName());
  EXPECT_EQ(u"0", textOf(info.textA()));
  EXPECT_EQ(u"0", textOf(info.textB()));
  EXPECT_NE(info.textA(), info.textB());  // two strings of their own
  EXPECT_EQ(0u, info.storedMode());
  EXPECT_EQ(0u, info.storedSize());
  EXPECT_EQ(0, info.storedAccessTime());
  EXPECT_EQ(0, info.storedCreationTime());
  EXPECT_EQ(0, info.storedModificationTime());
  EXPECT_EQ(0u, info.knownBits());
  EXPECT_FALSE(info.failed());
}

TEST(FsFileInfoRecord, TextsAreCopiedAndReplacedWithoutKnownBits) {
  FsFileInfo info;
  std::u16string directory = u"C:\\Data\\";
  info.setDirectory(directory.c_str());
  info.setFileName(u"a.txt");
  directory[0] = u'Z';  // the record holds its own copy
  EXPECT_EQ(u"C:\\Data\\", textOf(info.directory()));
  EXPECT_EQ(u"a.txt", textOf(info.fileName()));
  info.setFileName(u"b.txt");
  EXPECT_EQ(u"b.txt", textOf(info.fileName()));
  // Null clears the text; it does not become an empty one.
  info.setDirectory(nullptr);
  EXPECT_EQ(nullptr, info.directory());
  EXPECT_EQ(0u, info.knownBits());
}

TEST(FsFileInfoRecord, EachSetterSetsItsOwnKnownBit) {
  FsFileInfo info;
  info.setMode(0x21B6);
  // Compared for equality, so a setter that also raised another field's bit would fail here.
  EXPECT_EQ(FSINFO_MODE, info.knownBits());
  // 5 * 2^30, more than 32 bits hold, so a shortened size would show.
  info.setSize(5368709120ULL);
  EXPECT_EQ(FSINFO_MODE | FSINFO_SIZE, info.knownBits());
  info.setAccessTime(-5);
  info.setCreationTime(7);
  info.setModificationTime(1700000000);
  EXPECT_EQ(FSINFO_MODE | FSINFO_SIZE | FSINFO_ACCESS_TIME | FSINFO_CREATION_TIME | FSINFO_MODIFICATION_TIME,
            info.knownBits());
  EXPECT_EQ(0x21B6u, info.storedMode());
  EXPECT_EQ(5368709120ULL, info.storedSize());
  EXPECT_EQ(-5, info.storedAccessTime());
  EXPECT_EQ(7, info.storedCreationTime());
  EXPECT_EQ(1700000000, info.storedModificationTime());
  // Getters of known fields answer them as stored (no directory: nothing could be read anyway).
  EXPECT_EQ(0x21B6u, info.getMode());
  EXPECT_EQ(5368709120ULL, info.getSize());
  EXPECT_FALSE(info.failed());
}

TEST(FsFileInfoRecord, WithoutDirectoryOrNameUpdateOnlyTellsCompleteness) {
  FsFileInfo info;
  // False here means that fields are still unknown; with no path to read, nothing was tried and
  // the failed flag stays clear.
  EXPECT_FALSE(info.updateInfo());
  EXPECT_FALSE(info.failed());
  info.setFileName(u"C:\\a.txt");  // a name but no directory
  EXPECT_FALSE(info.updateInfo());
  EXPECT_FALSE(info.failed());
  // This 0 is the starting value, not a size that was read: the known bits stay empty.
  EXPECT_EQ(0u, info.getSize());
  EXPECT_EQ(0u, info.knownBits());
}

}  // namespace
