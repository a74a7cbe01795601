// The fields a criteria text can read from a record list, which readers load before evaluating.
#include <gtest/gtest.h>

#include <vector>

#include "criteria_test_support.h"

namespace {

struct Case {
  const char16_t* text;
  std::vector<const char16_t*> read;  // names of the record fields read
};

TEST(RecordFieldsRead, NamesEveryFieldAnEvaluationCanRead) {
  FieldList record;
  addFileRecordFields(record);
  // A bare name that is also a field of the list counts: a caller may bind the same list as
  // the variables.
  record.addField(u"pathid", FIELD_INT32);
  const Case cases[] = {
      {u"[FILENAME]=={\"*.exe\",\"*.dll\"}", {u"FILENAME"}},
      {u"[PATHID]==pathid && ([FILENAME]==filename || [SIZE] > 3)",
       {u"PATHID", u"pathid", u"FILENAME", u"SIZE"}},
      {u"1", {}},
      {u"", {}},
      {u"[NOSUCH]==1 || [Q32]==2", {u"Q32"}},
      {u"[filename]==\"a\"", {}},        // names are exact
      {u"\"[SIZE]\"==[MD5]", {u"MD5"}},  // a name inside a text literal is no operand
      // The lexer cannot read past "#": no evaluation meets the name after it.
      {u"[ATTR]==1 # [CRC32]==2", {u"ATTR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    CriteriaEvaluator evaluator(c.text);
    FieldMask mask;
    mask.set(100);  // cleared by the call
    ASSERT_TRUE(evaluator.recordFieldsRead(record, &mask));
    FieldMask expected;
    for (const char16_t* name : c.read) expected.set(size_t(record.indexOf(name)));
    EXPECT_EQ(mask, expected);
    // Asked again, against a list in another order, it answers for that list.
    FieldList reversed;
    for (uint32_t i = record.count(); i > 0; --i)
      reversed.addField(record.fieldAt(i - 1)->name(), record.fieldAt(i - 1)->type());
    ASSERT_TRUE(evaluator.recordFieldsRead(reversed, &mask));
    expected.reset();
    for (const char16_t* name : c.read) expected.set(size_t(reversed.indexOf(name)));
    EXPECT_EQ(mask, expected);
  }
}

TEST(RecordFieldsRead, InvalidEvaluatorOrNoMaskAnswersFalse) {
  FieldList record;
  addFileRecordFields(record);
  CriteriaEvaluator invalid(nullptr);
  FieldMask mask;
  EXPECT_FALSE(invalid.recordFieldsRead(record, &mask));
  CriteriaEvaluator valid(u"[SIZE]==1");
  EXPECT_FALSE(valid.recordFieldsRead(record, nullptr));
}

}  // namespace
