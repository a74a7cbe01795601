// Tests of the direct walk's file filter: its record and the criteria compiled against it.
#include "criteria/file_filter.h"

#include <gtest/gtest.h>

namespace {

// Checks the fields a file filter exposes, then its answers as they are refilled for one file
// after another. A test gets a filter from makeFileFilter, writes one file's values into its
// record by field name and calls evaluate, which reads whatever the record holds at that moment.
// The values must therefore be set before each call.
TEST(FileFilter, RecordIsShapedLikeAFilesRow) {
  std::unique_ptr<FileFilter> filter = makeFileFilter(u"[SIZE]>0", true);
  ASSERT_NE(nullptr, filter);
  const struct {
    const char16_t* name;
    FieldType type;
  } expected[] = {
      {u"FILENAME", FIELD_TEXT}, {u"SHORTFILENAME", FIELD_TEXT}, {u"SIZE", FIELD_INT64},
      {u"ATTR", FIELD_INT32},    {u"PATHID", FIELD_INT32},       {u"MD5", FIELD_TEXT},
      {u"CRC32", FIELD_INT32},   {u"Q32", FIELD_INT32},
  };
  ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), filter->record.count());
  for (uint32_t i = 0; i < filter->record.count(); ++i) {
    EXPECT_EQ(std::u16string(expected[i].name), std::u16string(filter->record.fieldAt(i)->name()));
    EXPECT_EQ(expected[i].type, filter->record.fieldAt(i)->type());
  }
  EXPECT_TRUE(filter->caseSensitive);
}

// One file against one criteria text; evaluate gives 1 for selected, 0 for refused and -1 for
// failed.
struct FileCase {
  const char16_t* criteria;
  bool caseSensitive;
  const char16_t* fileName;
  int64_t size;
  int32_t attr;
  int expected;
};

TEST(FileFilter, CriteriaOverTheFilledRecord) {
  // The size rows sit on both sides of 2^32: 4294967297 cut to 32 bits would be 1 and lose the
  // comparison.
  const FileCase cases[] = {
      {u"[FILENAME]==\"*.exe\"", false, u"SETUP.EXE", 10, 0x2000, 1},
      {u"[FILENAME]==\"*.exe\"", true, u"SETUP.EXE", 10, 0x2000, 0},
      {u"[FILENAME]==\"*.exe\"", false, u"setup.exe.txt", 10, 0x2000, 0},
      {u"[SIZE]>4294967296", false, u"big", 4294967297LL, 0x2000, 1},
      {u"[SIZE]>4294967296", false, u"small", 4294967296LL, 0x2000, 0},
      {u"([ATTR]&8192)==8192 && [MD5]==\"0\"", false, u"x", 1, 0x2000 | 0x92, 1},
      {u"[CRC32]==0 && [Q32]==0", false, u"x", 1, 0, 1},
      // Criteria that are not valid, or name no field of the record, fail.
      {u"[FILENAME]==", false, u"x", 1, 0, -1},
      {u"[NOSUCHFIELD]==1", false, u"x", 1, 0, -1},
      {nullptr, false, u"x", 1, 0, -1},
  };
  for (const FileCase& c : cases) {
    std::unique_ptr<FileFilter> filter = makeFileFilter(c.criteria, c.caseSensitive);
    // Even null or malformed criteria yield a filter; the failure only shows as -1 from evaluate.
    ASSERT_NE(nullptr, filter);
    // The same filter serves many files: evaluate twice with other values in between.
    for (int round = 0; round < 2; ++round) {
      // Round 0 fills in a file of size 0 whose result is ignored, so values kept from it would
      // spoil round 1.
      filter->record.findField(u"FILENAME")->setText(round ? c.fileName : u"other.bin");
      filter->record.findField(u"SHORTFILENAME")->setText(u"");
      filter->record.findField(u"SIZE")->setInt64(round ? c.size : 0);
      filter->record.findField(u"ATTR")->setInt32(round ? c.attr : 0);
      filter->record.findField(u"MD5")->setText(u"0");
      filter->record.findField(u"CRC32")->setInt32(0);
      filter->record.findField(u"Q32")->setInt32(0);
      int result = filter->evaluate();
      if (round) {
        EXPECT_EQ(c.expected, result) << (c.criteria ? "criteria" : "null criteria");
      }
    }
  }
}

}  // namespace
