// Field values, names and the field list: null flags, text buffers, truncation, deep copies.
#include <gtest/gtest.h>

#include <string>

#include "record/field_list.h"

namespace {

// Exercises field values on their own and then the list that owns them. Most tests add a field to
// a FieldList, fetch it with fieldAt and set it through the base class, so the type chosen at
// addField decides how a value is cut, stored and measured. The null flag is kept apart from the
// value: a setter clears it, yet a field can hold a value and still be flagged null. The list
// tests then cover lookup, the size limit and copying.
TEST(Field, FreshFieldsAreNullUntilSet) {
  // Walks the types as consecutive numbers, so a new type is covered only if its number lies
  // between these two.
  for (FieldType type = FIELD_INT8; type <= FIELD_HEX; ++type) {
    FieldList list;
    ASSERT_TRUE(list.addField(u"F", type));
    Field* f = list.fieldAt(0);
    EXPECT_EQ(f->type(), type);
    EXPECT_TRUE(f->isNull()) << type;
    EXPECT_EQ(f->getInt64(), 0);
    if (type == FIELD_TEXT) {
      // A fresh text answers an empty string, not null; a null pointer comes back only after
      // setText(nullptr).
      ASSERT_NE(f->getText(), nullptr);
      EXPECT_EQ(f->getText()[0], 0);
      f->setText(u"x");
    } else if (type == FIELD_HEX) {
      EXPECT_EQ(f->getHex()[0], 0);
      // The first byte counts the bytes after it: 2, then 0xAB and 0xCD. Index 2 is therefore the
      // last data byte.
      const uint8_t v[] = {2, 0xAB, 0xCD};
      f->setHex(v);
      EXPECT_EQ(f->getHex()[2], 0xCD);
    } else {
      f->setInt32(5);
      EXPECT_EQ(f->getInt32(), 5);
    }
    EXPECT_FALSE(f->isNull()) << type;
  }
}

struct TruncCase {
  FieldType type;
  int64_t set;
  int64_t got;
};

// Only the low bits that fit are kept: 300 - 256 = 44 and 70000 - 65536 = 4464. The low 32 bits of
// 0x1FFFFFFFF are all ones, which reads back as -1.
TEST(Field, SettersTruncateToTheFieldWidth) {
  const TruncCase cases[] = {
      {FIELD_INT8, 300, 44}, {FIELD_INT16, 70000, 4464}, {FIELD_INT32, 0x1FFFFFFFFll, -1},
      {FIELD_INT32, -7, -7}, {FIELD_INT64, -1, -1},      {FIELD_INT64, INT64_MIN, INT64_MIN},
  };
  for (const TruncCase& c : cases) {
    FieldList list;
    ASSERT_TRUE(list.addField(u"N", c.type));
    Field* f = list.fieldAt(0);
    f->setInt64(c.set);
    EXPECT_EQ(f->getInt64(), c.got) << c.type << " " << c.set;
  }
  FieldList list;
  list.addField(u"S", FIELD_INT16);
  // The 16-bit setter takes a wider argument and cuts it in the same way as setInt64.
  list.fieldAt(0)->setInt16(70000);
  EXPECT_EQ(list.fieldAt(0)->getInt16(), 4464u);
}

// Setting null text drops the text but leaves the flag as it was: still null on a fresh field,
// still not null after "abc". The size falls back to the 6 bytes of an empty text.
TEST(Field, TextNullKeepsFlagAndAnswersNull) {
  FieldList list;
  list.addField(u"T", FIELD_TEXT);
  Field* f = list.fieldAt(0);
  f->setText(nullptr);
  EXPECT_TRUE(f->isNull());
  EXPECT_EQ(f->getText(), nullptr);
  f->setText(u"abc");
  f->setText(nullptr);
  EXPECT_FALSE(f->isNull());
  EXPECT_EQ(f->getText(), nullptr);
  EXPECT_EQ(f->valueSize(), 6u);
}

// One field goes through all the lengths in turn, so it moves to the heap and back twice. The
// inline buffer holds 127 units and the terminator; 128 units no longer fit. The size is two bytes
// a unit plus 6, so 127 units give 260.
TEST(Field, LongTextsMoveToTheHeapAndBack) {
  FieldList list;
  list.addField(u"T", FIELD_TEXT);
  TextField* f = static_cast<TextField*>(list.fieldAt(0));
  struct {
    size_t length;
    bool heap;
  } cases[] = {{127, false}, {128, true}, {5, false}, {4000, true}, {0, false}};
  for (auto& c : cases) {
    std::u16string text(c.length, u'q');
    f->setText(text.c_str());
    EXPECT_EQ(f->usesHeapBuffer(), c.heap) << c.length;
    EXPECT_EQ(std::u16string(f->getText()), text);
    EXPECT_EQ(f->getTextLength(), c.length);
    EXPECT_EQ(f->valueSize(), 2 * c.length + 6);
  }
}

TEST(Field, TextMayBeSetFromItsOwnValue) {
  FieldList list;
  list.addField(u"T", FIELD_TEXT);
  Field* f = list.fieldAt(0);
  // One length stays inline and the other is on the heap. In both, the source lies inside the
  // field's own buffer, so the setter must not free or overwrite it before the copy is done.
  for (size_t length : {size_t(5), size_t(200)}) {
    std::u16string text(length, u'k');
    f->setText(text.c_str());
    f->setText(f->getText());
    EXPECT_EQ(std::u16string(f->getText()), text);
    f->setText(f->getText() + 1);  // a tail of itself
    EXPECT_EQ(std::u16string(f->getText()), text.substr(1));
  }
}

// A setText before the field has a name changes neither value nor flag. After setName the same
// call works.
TEST(Field, TextWithoutNameIsIgnoredAndNameNeedsText) {
  TextField f;
  f.setText(u"abc");
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(std::u16string(f.getText()), u"");
  EXPECT_FALSE(f.setName(nullptr));
  EXPECT_TRUE(f.setName(u"NAME"));
  EXPECT_EQ(std::u16string(f.name()), u"NAME");
  f.setText(u"abc");
  EXPECT_EQ(std::u16string(f.getText()), u"abc");
}

// Sizes of fields that were never set. An integer takes its width plus two bytes, so FIELD_INT64
// gives 8 + 2 = 10.
TEST(Field, ValueSizes) {
  const struct {
    FieldType type;
    uint32_t size;
  } cases[] = {{FIELD_INT8, 3},   {FIELD_INT16, 4}, {FIELD_INT32, 6},
               {FIELD_INT64, 10}, {FIELD_TEXT, 6},  {FIELD_HEX, 1}};
  for (auto& c : cases) {
    // The caller owns the new field. An unknown type gives null, as the two checks after the loop
    // show.
    Field* f = newFieldOfType(c.type);
    EXPECT_EQ(f->valueSize(), c.size) << c.type;
    delete f;
  }
  EXPECT_EQ(newFieldOfType(0), nullptr);
  EXPECT_EQ(newFieldOfType(7), nullptr);
}

TEST(FieldList, AddRefusesBadArgumentsAndFindIsExact) {
  FieldList list;
  EXPECT_FALSE(list.addField(nullptr, FIELD_INT32));
  EXPECT_FALSE(list.addField(u"X", 0));
  EXPECT_FALSE(list.addField(u"X", 7));
  EXPECT_EQ(list.count(), 0u);
  ASSERT_TRUE(list.addField(u"PATHNAME", FIELD_TEXT));
  ASSERT_TRUE(list.addField(u"ID", FIELD_INT32));
  ASSERT_TRUE(list.addField(u"ID", FIELD_INT64));  // duplicates allowed; the first one is found
  EXPECT_EQ(list.findField(u"ID"), list.fieldAt(1));
  // Names are compared with case and over their full length, so neither another case nor a prefix
  // matches.
  EXPECT_EQ(list.findField(u"Pathname"), nullptr);
  EXPECT_EQ(list.findField(u"PATHNAM"), nullptr);
  EXPECT_EQ(list.findField(nullptr), nullptr);
  // An index equal to the count is already out of range and answers null.
  EXPECT_EQ(list.fieldAt(3), nullptr);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
}

TEST(FieldList, HoldsAtMost256Fields) {
  FieldList list;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(list.addField(u"F", FIELD_INT8));
  // The refused field leaves the count at 256. The repeated name plays no part, since duplicates
  // are accepted.
  EXPECT_FALSE(list.addField(u"F", FIELD_INT8));
  EXPECT_EQ(list.count(), 256u);
}

TEST(FieldList, CopiesAreDeepAndKeepNullFlags) {
  FieldList list;
  list.addField(u"A", FIELD_INT32);
  list.addField(u"B", FIELD_TEXT);
  list.addField(u"C", FIELD_TEXT);
  list.addField(u"D", FIELD_HEX);
  list.addField(u"E", FIELD_INT64);
  list.fieldAt(0)->setInt32(-9);
  std::u16string longText(300, u'z');
  list.fieldAt(1)->setText(longText.c_str());
  list.fieldAt(2)->setText(u"short");
  list.fieldAt(2)->setNull(true);  // a value with the null flag set survives as both
  const uint8_t hex[] = {3, 1, 2, 3};
  list.fieldAt(3)->setHex(hex);
  FieldList copy(list);
  FieldList assigned;
  // Gives the target a field of its own, to show that assignment replaces the old fields and does
  // not append to them.
  assigned.addField(u"OLD", FIELD_INT8);
  assigned = list;
  for (const FieldList* c : {&copy, &assigned}) {
    ASSERT_EQ(c->count(), 5u);
    EXPECT_EQ(c->fieldAt(0)->getInt32(), -9);
    EXPECT_FALSE(c->fieldAt(0)->isNull());
    // Different addresses mean each list has its own buffer for the long text.
    EXPECT_NE(c->fieldAt(1)->getText(), list.fieldAt(1)->getText());
    EXPECT_EQ(std::u16string(c->fieldAt(1)->getText()), longText);
    EXPECT_EQ(std::u16string(c->fieldAt(2)->getText()), u"short");
    EXPECT_TRUE(c->fieldAt(2)->isNull());
    EXPECT_EQ(c->fieldAt(3)->getHex()[3], 3);
    EXPECT_TRUE(c->fieldAt(4)->isNull());
    EXPECT_EQ(c->findField(u"OLD"), nullptr);
  }
  // With a shared buffer this change would show up in the copy as well.
  list.fieldAt(1)->setText(u"changed");
  EXPECT_EQ(std::u16string(copy.fieldAt(1)->getText()), longText);
}

}  // namespace
