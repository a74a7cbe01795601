// Results and diagnostics of every grammar level, in the first evaluation.
#include <gtest/gtest.h>

#include <string>

#include "criteria_test_support.h"

namespace {

// Fixture with one record and one variable list whose values the case table relies on. pathid and
// PATHID are both 5, so comparing them gives 1. Changing a value here changes the expected results
// of the rows that read it.
class Grammar : public ::testing::Test {
 protected:
  void SetUp() override {
    addFileRecordFields(record);
    setText(record, u"FILENAME", u"Notes.TXT");
    // 21 divided by the 3 stored in W below gives the 7 expected of "[SIZE] / [W]", a division
    // across an INT64 and an INT16 field.
    setInt64(record, u"SIZE", 21);
    setInt32(record, u"ATTR", 0x2000);
    setInt32(record, u"PATHID", 5);
    // W has to be among the fields addFileRecordFields adds, since the pointer from findField is
    // used without a null check.
    record.findField(u"W")->setInt16(3);
    addDefaultVariables(variables);
    setInt32(variables, u"pathid", 5);
    // Left unset, so the row "len" expects 0. Its presence also lets "len(x)" get past the name
    // and stop at the parenthesis, which is why that row expects the message from parse and not
    // the one from factor.
    variables.addField(u"len", FIELD_INT32);
  }
  FieldList record;
  FieldList variables;
};

// One text with its expected int result and log. A result of -1 stands for failure, while a text
// that yields a string succeeds with 0.
struct GrammarCase {
  const char16_t* text;
  int result;
  const char* diagnostic;  // the one message written, without its line break; "" for none
};

// Runs the rows against the same two lists, so evaluating a text must leave them unchanged. The
// result is an int holding the low 32 bits of the value: 4294967298 is 2^32 + 2 and comes back as
// 2. Rows about 64-bit wraparound therefore compare inside the text and expect 1.
TEST_F(Grammar, ResultsAndDiagnostics) {
  // Rows pin binding and grouping: "!5 == 0" is (!5) == 0, hence 1; "3 > 2 > 1" becomes 1 > 1,
  // hence 0; "12 / 2 / 3" is 6 / 3, hence 2. Division truncates toward zero, so -7 / 2 is -3.
  // Bracketed names are looked up only in the record and bare names only in the variables, both by
  // exact case, so "[pathid]" and "PATHID" fail although the other list has them. A blank between
  // tokens is accepted, but one after the last token is an error.
  const GrammarCase cases[] = {
      // factor: literals, names, unary operators, "!", parentheses
      {u"5", 5, ""},
      {u"4294967298", 2, ""},  // the low 32 bits of the result
      {u"\"abc\"", 0, ""},
      {u"[SIZE]", 21, ""},
      {u"pathid", 5, ""},
      {u"-2 * 3", -6, ""},
      {u"--5", 5, ""},
      {u"+5", 5, ""},
      {u"-(2 - 7)", 5, ""},
      {u"!0", 1, ""},
      {u"!5 == 0", 1, ""},
      {u"!!7", 1, ""},
      {u"(((1 + 1)))", 2, ""},
      {u"-\"a\"", -1, "SyntaxAnalyzer::factor - factor operand is not NUMERIC"},
      {u"!\"a\"", -1, "SyntaxAnalyzer::factor - factor operand is not NUMERIC"},
      {u"*3", -1, "SyntaxAnalyzer::factor - expected '+' or '-'!"},
      {u"&& 1", -1, "SyntaxAnalyzer::factor - expected '!'"},
      {u"(1", -1, "SyntaxAnalyzer::factor - expected ')'"},
      {u"(1 2)", -1, "SyntaxAnalyzer::factor - expected ')'"},
      {u"[SIZE]==", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u"", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u";", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u"1 == == 2", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u"[SIZE]==)", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u"()", -1, "SyntaxAnalyzer::factor - unexpected sequence!"},
      {u"[NOPE]==1", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      {u"nope", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      {u"[pathid]", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      {u"PATHID", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      {u"[H]", -1, "SyntaxAnalyzer::factor - typeXXX unknown!"},
      // term: "*", "/", "&"
      {u"7 / 2", 3, ""},
      {u"-7 / 2", -3, ""},
      {u"6 & 3", 2, ""},
      {u"12 / 2 / 3", 2, ""},
      {u"[SIZE] / [W]", 7, ""},
      {u"7 / 0", -1, "SyntaxAnalyzer::term - division by zero"},
      {u"(-9223372036854775807 - 1) / -1 == -9223372036854775807 - 1", 1, ""},
      {u"\"ab\" * \"cd\"", -1, "SyntaxAnalyzer::term - term operands of different types or not NUMERIC"},
      {u"2 & \"cd\"", -1, "SyntaxAnalyzer::term - term operands of different types or not NUMERIC"},
      // expression: "+", "-", "|"
      {u"1 + 2 * 3", 7, ""},
      {u"10 - 2 - 3", 5, ""},
      {u"6 | 3", 7, ""},
      {u"9223372036854775807 + 1 == -9223372036854775807 - 1", 1, ""},
      {u"\"ab\" + \"cd\" == \"abcd\"", 1, ""},
      {u"\"ab\" - \"cd\"", -1, "SyntaxAnalyzer::expression - operator '-' not permitted on string type"},
      {u"\"ab\" | \"cd\"", -1, "SyntaxAnalyzer::expression - operator '|' not permitted on string type"},
      {u"\"ab\" + 1", -1,
       "SyntaxAnalyzer::expression - expression operands of different types or not NUMERIC"},
      {u"1 - [FILENAME]", -1,
       "SyntaxAnalyzer::expression - expression operands of different types or not NUMERIC"},
      // relation: a left-associative chain
      {u"1 < 2 < 3", 1, ""},
      {u"3 > 2 > 1", 0, ""},
      {u"2 == 2 == 1", 1, ""},
      {u"[PATHID]==pathid", 1, ""},
      {u"1 == \"a\"", -1, "SyntaxAnalyzer::relation - relation operands of different types!"},
      {u"[FILENAME] == 1", -1, "SyntaxAnalyzer::relation - relation operands of different types!"},
      // bTerm and bExpression
      {u"1 || 0 && 0", 1, ""},
      {u"(1 || 0) && 0", 0, ""},
      {u"2 && 3", 1, ""},
      {u"0 || 0", 0, ""},
      {u"\"a\" && 1", -1, "SyntaxAnalyzer::bTerm - bTerm operands of different types or not NUMERIC"},
      {u"1 || \"a\"", -1,
       "SyntaxAnalyzer::bExpression - bExpression operands of different types or not NUMERIC"},
      // Both operands of "&&" and "||" are evaluated in the first evaluation.
      {u"0 && [NOPE]==1", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      {u"1 || [NOPE]==1", -1, "SyntaxAnalyzer::factor - variable specified not found!"},
      // parse: the whole text must be consumed
      {u"[SIZE]==1 2", -1, "SyntaxAnalyzer::parse - expected operator."},
      {u"[SIZE]==21 ", -1, "SyntaxAnalyzer::parse - expected operator."},
      {u"1)", -1, "SyntaxAnalyzer::parse - expected operator."},
      {u"len(x)", -1, "SyntaxAnalyzer::parse - expected operator."},
      {u"len", 0, ""},
      {u"1 = 1", -1, "SyntaxAnalyzer::parse - expected operator."},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(narrow(c.text));
    Outcome o = evaluateOnce(c.text, &record, &variables, false);
    EXPECT_EQ(o.result, c.result);
    // The whole log is compared, so a second message fails the row, and so does any message from a
    // row that expects none.
    EXPECT_EQ(o.log, *c.diagnostic ? std::string(c.diagnostic) + "\n" : std::string());
  }
}

// Counterpart of the "len(x)" row above: without a len variable the name itself fails in factor,
// before the parenthesis is looked at.
TEST_F(Grammar, CallLikeTextWithoutTheVariableIsANameNotFound) {
  FieldList noLen;
  addDefaultVariables(noLen);
  Outcome o = evaluateOnce(u"len(x)", &record, &noLen, false);
  EXPECT_EQ(o.result, -1);
  EXPECT_EQ(o.log, "SyntaxAnalyzer::factor - variable specified not found!\n");
}

// With a null text the evaluator can still be constructed and called, but evaluations return -1,
// setters refuse their argument, and nothing is logged.
TEST_F(Grammar, NullTextMakesAnInvalidEvaluator) {
  // Created before the evaluator so that a message from its constructor would be caught as well.
  HostLogCapture capture;
  CriteriaEvaluator evaluator(nullptr);
  EXPECT_FALSE(evaluator.valid());
  EXPECT_EQ(evaluator.evaluate(&record, &variables, false), -1);
  EXPECT_EQ(evaluator.evaluate(false), -1);
  EXPECT_TRUE(evaluator.lastFailed());
  EXPECT_FALSE(evaluator.setRecordFields(&record));
  EXPECT_FALSE(evaluator.setVariables(&variables));
  EXPECT_FALSE(evaluator.setIndexKey(CriteriaValue()));
  EXPECT_EQ(evaluator.getIndexKey(), nullptr);
  // text() has to return an empty string here and not null, because building a std::u16string from
  // a null pointer is undefined.
  EXPECT_EQ(std::u16string(evaluator.text()), u"");
  EXPECT_EQ(capture.text(), "");
}

// Lists bound with the setters are used where evaluate gets none or gets null. The same evaluator
// runs throughout, so the failed first evaluation must not prevent later ones from succeeding.
TEST_F(Grammar, DefaultListsStandInForNullOnes) {
  CriteriaEvaluator evaluator(u"[PATHID]==pathid && [SIZE]==21");
  EXPECT_EQ(evaluator.evaluate(false), -1);  // no lists bound: names not found
  ASSERT_TRUE(evaluator.setRecordFields(&record));
  ASSERT_TRUE(evaluator.setVariables(&variables));
  // Null is refused and the list bound before stays in place; otherwise the next evaluation could
  // not find PATHID and SIZE.
  EXPECT_FALSE(evaluator.setRecordFields(nullptr));
  EXPECT_EQ(evaluator.evaluate(false), 1);
  EXPECT_FALSE(evaluator.needsParse());
  setInt32(variables, u"pathid", 6);
  // The bound list is read again at each evaluation: with pathid now 6 and PATHID still 5 the
  // answer turns to 0, although the text needs no new parse.
  EXPECT_EQ(evaluator.evaluate(false), 0);
  FieldList other;
  addDefaultVariables(other);
  setInt32(other, u"pathid", 5);
  // Null picks the bound record, while the given variables win over the bound ones for this call.
  // The bound pathid is still 6, so only the 5 in the other list can produce 1.
  EXPECT_EQ(evaluator.evaluate(nullptr, &other, false), 1);
  EXPECT_EQ(evaluator.result().type, CriteriaValue::NUMERIC);
  EXPECT_EQ(evaluator.result().num, 1);
}

}  // namespace
