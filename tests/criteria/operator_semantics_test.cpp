// Operator semantics on numbers and texts in both case modes, the same in the first evaluation
// and in later tree walks.
#include <gtest/gtest.h>

#include <string>

#include "criteria_test_support.h"

namespace {

struct OperatorCase {
  const char16_t* text;
  int noCase;    // result of a case-insensitive evaluation
  int withCase;  // result of a case-sensitive evaluation
};

class OperatorSemantics : public ::testing::Test {
 protected:
  void SetUp() override {
    addFileRecordFields(record);
    setText(record, u"FILENAME", u"Notes.TXT");
    setText(record, u"SHORTFILENAME", u"NOTES~1.TXT");
    setInt64(record, u"SIZE", 8589934593);  // 2^33 + 1
    setInt32(record, u"ATTR", -1);          // all ones
    setInt32(record, u"PATHID", 7);
    record.findField(u"B")->setInt8(200);
    record.findField(u"W")->setInt16(70000);  // stored as 4464
  }
  FieldList record;
};

TEST_F(OperatorSemantics, BothTypesAndBothCaseModes) {
  const OperatorCase cases[] = {
      // numbers: signed 64-bit
      {u"3 >= 3", 1, 1},
      {u"2 <= 1", 0, 0},
      {u"-1 < 0", 1, 1},
      {u"5 != 5", 0, 0},
      {u"5 > -5", 1, 1},
      {u"-9223372036854775807 - 1 < 9223372036854775807", 1, 1},
      {u"[SIZE] == 8589934593", 1, 1},
      {u"[SIZE] > 4294967296", 1, 1},
      {u"[ATTR] == 4294967295", 1, 1},  // 32-bit contents are zero-extended
      {u"[ATTR] == -1", 0, 0},
      {u"[ATTR] > 0", 1, 1},
      {u"[B] == 200", 1, 1},
      {u"[W] == 4464", 1, 1},
      {u"[PATHID] & 3 == 3", 1, 1},  // "&" binds tighter than "=="
      {u"([PATHID] | 8) - 15", 0, 0},
      // text ordering and equality
      {u"\"a\" < \"B\"", 1, 0},
      {u"\"a\" <= \"b\"", 1, 1},
      {u"\"B\" > \"a\"", 1, 0},
      {u"\"b\" > \"A\"", 1, 1},
      {u"\"ab\" >= \"AB\"", 1, 1},
      {u"\"ab\" > \"AB\"", 0, 1},
      {u"\"abc\" == \"ABC\"", 1, 0},
      {u"\"abc\" != \"ABC\"", 0, 1},
      {u"\"a1\" == \"A2\"", 0, 0},
      {u"\"abcd\" == \"abce\"", 0, 0},
      {u"\"x[Q\" == \"X[q\"", 1, 0},
      {u"\"@\" == \"`\"", 0, 0},  // units 32 apart that are not letters differ in both modes
      {u"\"[\" == \"{\"", 0, 0},
      {u"\"ab\" < \"abc\"", 1, 1},
      {u"\"\" == \"\"", 1, 1},
      {u"\"AB\" + \"cd\" == \"abCD\"", 1, 0},
      {u"[FILENAME] + \"!\" == \"notes.txt!\"", 1, 0},
      // a wildcard pattern only on the right
      {u"[FILENAME] == \"*.txt\"", 1, 0},
      {u"[FILENAME] == \"*.TXT\"", 1, 1},
      {u"[FILENAME] == \"N?tes*\"", 1, 1},
      {u"[FILENAME] != \"*.txt\"", 0, 1},
      {u"\"*.txt\" == [FILENAME]", 0, 0},
      {u"\"a.txt\" == \"*.txt\"", 1, 1},
      {u"\"*.txt\" == \"a.txt\"", 0, 0},
      {u"\"*.TXT\" == \"*.txt\"", 1, 0},  // wildcards on the right also match themselves
      {u"[FILENAME] > \"*\"", 1, 1},      // ordering never reads patterns
      // pattern lists follow the mode, as every other comparison of names does
      {u"[FILENAME] == {\"*.txt\"}", 1, 0},
      {u"[FILENAME] == {\"*.TXT\"}", 1, 1},
      {u"[FILENAME] == {\"NOTES.TXT\"}", 1, 0},
      {u"[FILENAME] == {\"Notes.TXT\"}", 1, 1},
      {u"[FILENAME] == {\"x\", \"notes*\"}", 1, 0},
      {u"[FILENAME] == {\"x\", \"Notes*\"}", 1, 1},
      {u"[FILENAME] != {\"*.txt\"}", 0, 1},
      {u"[FILENAME] == {\"*.doc\", \"n?tes.*x\"}", 0, 0},
      {u"[FILENAME] == {}", 0, 0},
      {u"[SHORTFILENAME] == {\"*~1.txt\"} && [FILENAME] == {\"*\"}", 1, 0},
      // a pattern list on the left compares as its raw text
      {u"{x} == \"x\"", 1, 1},
      {u"{X} == \"x\"", 1, 0},
      {u"{\"*\"} == \"abc\"", 0, 0},
      // logical operators
      {u"[PATHID] == 7 && [FILENAME] == \"notes.txt\"", 1, 0},
      {u"[PATHID] == 8 || [FILENAME] == \"notes.txt\"", 1, 0},
      {u"!([FILENAME] == \"notes.txt\")", 0, 1},
  };
  for (const OperatorCase& c : cases) {
    for (int mode = 0; mode < 2; ++mode) {
      bool caseSensitive = mode == 1;
      int expected = caseSensitive ? c.withCase : c.noCase;
      SCOPED_TRACE(narrow(c.text) + (caseSensitive ? " (case-sensitive)" : " (ignoring case)"));
      CriteriaEvaluator evaluator(c.text);
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, caseSensitive), expected);  // first evaluation
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, caseSensitive), expected);  // tree walk
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, caseSensitive), expected);  // cached operands reused
      // A tree walk may use the other mode than the first evaluation did.
      EXPECT_EQ(evaluator.evaluate(&record, nullptr, !caseSensitive), caseSensitive ? c.noCase : c.withCase);
    }
  }
}

// The tree walk answers NUMERIC 0 where operand types differ from those the first evaluation saw
// (another list with the same names but other types).
TEST_F(OperatorSemantics, TreeWalkOnOtherOperandTypes) {
  FieldList numbers, texts;
  numbers.addField(u"A", FIELD_INT32);
  numbers.addField(u"C", FIELD_INT32);
  numbers.findField(u"A")->setInt32(4);
  numbers.findField(u"C")->setInt32(4);
  texts.addField(u"A", FIELD_TEXT);
  texts.addField(u"C", FIELD_TEXT);
  texts.findField(u"A")->setText(u"4");
  texts.findField(u"C")->setText(u"4");
  struct Case {
    const char16_t* text;
    int onNumbers;
    int onTexts;
  };
  const Case cases[] = {
      {u"[A] == 4", 1, 0},    {u"[A] - [C] == 0", 1, 1},  // "-" on texts gives 0, which equals 0
      {u"[A] * 2 + 1", 9, 1},                             // "*" on a text gives 0, plus 1
      {u"[A] == [C]", 1, 1},  {u"([A] == [C]) && 1", 1, 1},
  };
  HostLogCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    CriteriaEvaluator evaluator(c.text);
    EXPECT_EQ(evaluator.evaluate(&numbers, nullptr, false), c.onNumbers);
    EXPECT_EQ(evaluator.evaluate(&texts, nullptr, false), c.onTexts);
  }
  // "&&" and unary operators on a text fail without a message.
  CriteriaEvaluator logical(u"[A] && 1");
  EXPECT_EQ(logical.evaluate(&numbers, nullptr, false), 1);
  EXPECT_EQ(logical.evaluate(&texts, nullptr, false), -1);
  CriteriaEvaluator negation(u"-[A]");
  EXPECT_EQ(negation.evaluate(&numbers, nullptr, false), -4);
  EXPECT_EQ(negation.evaluate(&texts, nullptr, false), -1);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(OperatorSemantics, DivisionByZeroFailsEveryEvaluation) {
  FieldList list;
  list.addField(u"D", FIELD_INT32);
  CriteriaEvaluator evaluator(u"10 / [D] == 5");
  HostLogCapture capture;
  EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), -1);
  EXPECT_EQ(capture.text(), "SyntaxAnalyzer::term - division by zero\n");
  list.findField(u"D")->setInt32(2);
  EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), 1);  // parsed again: the text itself is sound
  list.findField(u"D")->setInt32(0);
  EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), -1);
  EXPECT_EQ(capture.text(),
            "SyntaxAnalyzer::term - division by zero\nSyntaxTree::resolve - division by zero\n");
  list.findField(u"D")->setInt32(5);
  EXPECT_EQ(evaluator.evaluate(&list, nullptr, false), 0);
}

}  // namespace
