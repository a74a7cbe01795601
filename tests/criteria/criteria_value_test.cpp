// Criteria values: defaults and copies, reading fields of every type, and the text limits.
#include "criteria/criteria_value.h"

#include <gtest/gtest.h>

#include <string>

#include "criteria/criteria_field_reader.h"
#include "criteria/criteria_limits.h"
#include "criteria_test_support.h"

namespace {

// Covers CriteriaValue and its CriteriaText storage, then readNamedValue, which fills a value from
// a record field or a variable, then the text limit as CriteriaEvaluator applies it. The limit is
// checked twice: with a new evaluator for each case, and with evaluators that are called again
// after a first success. The captured log tells the two ways apart, as each writes its own
// messages.
TEST(CriteriaValue, DefaultsAndDeepCopies) {
  CriteriaValue v;
  EXPECT_EQ(v.type, CriteriaValue::NUMERIC);
  EXPECT_EQ(v.num, 0);
  EXPECT_EQ(v.constantCount, 1u);
  EXPECT_EQ(v.referenceCount, 0u);
  EXPECT_TRUE(v.text.empty());
  EXPECT_TRUE(v.name.empty());
  EXPECT_EQ(v.patternSet, nullptr);
  const size_t lengths[] = {0, 127, 128, 1000};
  for (size_t n : lengths) {
    std::u16string text(n, u't');
    CriteriaValue a;
    ASSERT_TRUE(a.setText(text.c_str()));
    ASSERT_TRUE(a.setName(u"NAME"));
    a.type = CriteriaValue::STRING;
    // b comes from the copy constructor and c from assignment. Both must own their text and name,
    // because a is changed right after and the copies are then checked for the old content.
    CriteriaValue b(a);
    CriteriaValue c;
    c = a;
    a.text.data()[0 < n ? 0 : 0] = u'x';
    a.setName(nullptr);
    EXPECT_EQ(std::u16string(b.text.c_str()), text);
    EXPECT_EQ(std::u16string(c.text.c_str()), text);
    EXPECT_EQ(b.text.length(), n);
    EXPECT_EQ(std::u16string(c.name.c_str()), u"NAME");
    EXPECT_TRUE(a.name.empty());
    // Assigning a value to itself must not free the text before it has been copied.
    c = c;
    EXPECT_EQ(std::u16string(c.text.c_str()), text);
  }
}

TEST(CriteriaValue, TextAppendAcrossTheInlineBuffer) {
  CriteriaText t;
  std::u16string expected;
  for (int i = 0; i < 300; ++i) {
    char16_t unit = char16_t(u'a' + i % 26);
    // The whole text is compared after every single unit, so a loss on moving out of the inline
    // buffer shows at the very append that causes it.
    ASSERT_TRUE(t.append(&unit, 1));
    expected += unit;
    ASSERT_EQ(std::u16string(t.c_str()), expected);
  }
  t.clear();
  EXPECT_EQ(std::u16string(t.c_str()), u"");
  // A cleared text must still accept new content.
  t.assign(u"short");
  EXPECT_EQ(std::u16string(t.c_str()), u"short");
  t.release();
  EXPECT_EQ(t.length(), 0u);
}

// One name to look up and the value expected from it. Where status is not OK, the type, number and
// text are fillers that the loop does not compare.
struct ReadCase {
  const char16_t* name;
  CriteriaToken::Kind kind;
  NameReadStatus status;
  CriteriaValue::Type type;
  int64_t number;
  const char16_t* text;
};

TEST(CriteriaValue, ReadsFieldsOfEveryType) {
  FieldList record, variables;
  addFileRecordFields(record);
  addDefaultVariables(variables);
  record.findField(u"B")->setInt8(255);
  record.findField(u"W")->setInt16(65535);
  // Fields of 32 bits or fewer are read as unsigned, so -1 here becomes 4294967295, while the
  // 64-bit SIZE keeps its sign and stays -5.
  setInt32(record, u"ATTR", -1);
  setInt64(record, u"SIZE", -5);
  setText(record, u"FILENAME", u"Name.txt");
  record.findField(u"SHORTFILENAME")->setText(nullptr);  // an absent text
  setInt32(variables, u"pathid", 12);
  const NameReadStatus OK = NameReadStatus::OK;
  const CriteriaValue::Type N = CriteriaValue::NUMERIC, S = CriteriaValue::STRING;
  // The token kind picks the list: FIELD looks only in the record, VARIABLE only in the variables,
  // which is why "pathid" is found one way and not the other. Names must match in case, so
  // "Filename" is not found.
  const ReadCase cases[] = {
      {u"B", CriteriaToken::FIELD, OK, N, 255, u""},
      {u"W", CriteriaToken::FIELD, OK, N, 65535, u""},
      {u"ATTR", CriteriaToken::FIELD, OK, N, 4294967295, u""},
      {u"SIZE", CriteriaToken::FIELD, OK, N, -5, u""},
      {u"FILENAME", CriteriaToken::FIELD, OK, S, 0, u"Name.txt"},
      {u"SHORTFILENAME", CriteriaToken::FIELD, OK, S, 0, u""},
      {u"H", CriteriaToken::FIELD, NameReadStatus::UNKNOWN_TYPE, N, 0, u""},
      {u"pathid", CriteriaToken::VARIABLE, OK, N, 12, u""},
      {u"pathid", CriteriaToken::FIELD, NameReadStatus::NOT_FOUND, N, 0, u""},
      {u"FILENAME", CriteriaToken::VARIABLE, NameReadStatus::NOT_FOUND, N, 0, u""},
      {u"Filename", CriteriaToken::FIELD, NameReadStatus::NOT_FOUND, N, 0, u""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(narrow(c.name));
    CriteriaToken token;
    token.kind = c.kind;
    token.text.assign(c.name);
    CriteriaValue v;
    // Reading a number must clear this old text, since the numeric rows expect an empty one.
    v.setText(u"stale");
    ASSERT_EQ(readNamedValue(token, &record, &variables, v), c.status);
    if (c.status != OK) continue;
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.num, c.number);
    EXPECT_EQ(std::u16string(v.text.c_str()), c.text);
    EXPECT_EQ(std::u16string(v.name.c_str()), c.name);
    // A value read by name counts as one reference and no constant, the reverse of a default
    // value.
    EXPECT_EQ(v.referenceCount, 1u);
    EXPECT_EQ(v.constantCount, 0u);
  }
  CriteriaToken token;
  token.kind = CriteriaToken::FIELD;
  token.text.assign(u"B");
  CriteriaValue v;
  // A null record is allowed and behaves as a list without fields, even for a name that exists in
  // the real record.
  EXPECT_EQ(readNamedValue(token, nullptr, &variables, v), NameReadStatus::NOT_FOUND);
}

// Texts of 4,194,304 units or more are refused, in the first evaluation and in tree walks.
TEST(CriteriaValue, StringSpaceLimit) {
  FieldList record;
  record.addField(u"T", FIELD_TEXT);
  record.addField(u"U", FIELD_TEXT);
  // The longest text still accepted, 4,194,303 units. Adding the one unit of U reaches the limit
  // exactly, so the concatenation is refused although both parts are allowed.
  const std::u16string fits(CRITERIA_TEXT_LIMIT - 1, u'a');
  const std::u16string tooLong(CRITERIA_TEXT_LIMIT, u'a');
  record.findField(u"U")->setText(u"b");
  struct Case {
    const char16_t* text;
    const std::u16string* t;
    int result;
    const char* log;
  };
  const Case cases[] = {
      {u"[T] == [T]", &fits, 1, ""},
      {u"[T] == [T]", &tooLong, -1, "SyntaxAnalyzer::factor - string space not available\n"},
      {u"[T] + [U] == \"\"", &fits, -1,
       "SyntaxAnalyzer::expression - string space not available for concatenation\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    record.findField(u"T")->setText(c.t->c_str());
    // Builds a new evaluator for each case, so each one is a first evaluation and logs under
    // SyntaxAnalyzer.
    Outcome o = evaluateOnce(c.text, &record, nullptr, false);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.log, c.log);
  }
  // The same limits in tree walks.
  HostLogCapture capture;
  CriteriaEvaluator read(u"[T] == \"a\"");
  CriteriaEvaluator concat(u"[T] + [U] == \"ab\"");
  record.findField(u"T")->setText(u"a");
  // These first calls use short texts and must succeed, so that the later calls on the same
  // evaluators walk the tree and log under SyntaxTree.
  EXPECT_EQ(read.evaluate(&record, nullptr, false), 1);
  EXPECT_EQ(concat.evaluate(&record, nullptr, false), 1);
  record.findField(u"T")->setText(tooLong.c_str());
  EXPECT_EQ(read.evaluate(&record, nullptr, false), -1);
  record.findField(u"T")->setText(fits.c_str());
  EXPECT_EQ(concat.evaluate(&record, nullptr, false), -1);
  EXPECT_EQ(capture.text(),
            "SyntaxTree::l_value - string space not available\n"
            "SyntaxTree::resolve - string space not available for concatenation\n");
  // A failed walk must not spoil the evaluator: with a short text it gives 1 again.
  record.findField(u"T")->setText(u"a");
  EXPECT_EQ(read.evaluate(&record, nullptr, false), 1);
  // A hex field fails silently in a tree walk.
  FieldList hex;
  hex.addField(u"T", FIELD_HEX);
  EXPECT_EQ(read.evaluate(&hex, nullptr, false), -1);
  // The log gathers all messages since the capture began, so the same two lines as before mean
  // that nothing was added.
  EXPECT_EQ(capture.text(),
            "SyntaxTree::l_value - string space not available\n"
            "SyntaxTree::resolve - string space not available for concatenation\n");
}

}  // namespace
