// Token sequences of the criteria lexer.
#include "criteria/criteria_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "criteria_test_support.h"

namespace {

using K = CriteriaToken;

// Feeds texts to CriteriaLexer and checks the kind, code and text of each token, then the status
// and position where reading stops. The table test runs each LexCase through expectTokens with a
// new lexer. The other tests hold on to one lexer across calls, to check stepping back with unget,
// starting over with setText, and long literals.
struct Expected {
  CriteriaToken::Kind kind;
  int64_t code;
  std::u16string text;
};

// One text with everything the lexer should report for it. For "file_name" that is the variable
// "file", then a NONE with BAD_CHARACTER at position 4, the index of the underscore.
struct LexCase {
  const char16_t* text;
  std::vector<Expected> tokens;  // the last one is the NONE that ends the reading
  uint32_t finalStatus;
  size_t finalPosition;  // where the reader stands after the last token
};

// Reads tokens until a NONE and compares them with the case.
void expectTokens(const LexCase& c) {
  SCOPED_TRACE(narrow(c.text));
  CriteriaLexer lexer;
  // A failed ASSERT leaves only this function, so the remaining cases of the table still run.
  ASSERT_TRUE(lexer.setText(c.text));
  for (size_t i = 0; i < c.tokens.size(); ++i) {
    const CriteriaToken& t = lexer.nextToken();
    SCOPED_TRACE(i);
    EXPECT_EQ(t.kind, c.tokens[i].kind);
    EXPECT_EQ(t.code, c.tokens[i].code);
    // Wrapped in a string because comparing the two character pointers would compare addresses.
    EXPECT_EQ(std::u16string(t.text.c_str()), c.tokens[i].text);
    // Every token before the last must leave the status at TOKEN_OK; the last one's status is
    // compared after the loop.
    if (i + 1 < c.tokens.size()) {
      EXPECT_EQ(lexer.status(), CriteriaLexer::TOKEN_OK);
    }
  }
  EXPECT_EQ(lexer.status(), c.finalStatus);
  EXPECT_EQ(lexer.position(), c.finalPosition);
}

TEST(CriteriaLexer, TokenSequences) {
  const uint32_t END = CriteriaLexer::END_OF_TEXT, BAD = CriteriaLexer::BAD_CHARACTER;
  // A NONE carries code 0 and no text, so a refused literal may not leave a part of itself behind:
  // the unclosed "open" text gives an empty token.
  const Expected none{K::NONE, 0, u""};
  // A refused token leaves the reader at its first unit, but blanks before it stay skipped: "12."
  // stops at 0 and "  12." at 2. A minus sign is a token of its own, so "5 -3" gives 5, the
  // operator with code 2, and 3.
  const LexCase cases[] = {
      {u"[PATHID]==pathid",
       {{K::FIELD, 0, u"PATHID"}, {K::RELATIONAL, 0, u""}, {K::VARIABLE, 0, u"pathid"}, none},
       END,
       16},
      // The end test comes before blanks are skipped: trailing blanks end as a bad character.
      {u"a  ", {{K::VARIABLE, 0, u"a"}, none}, BAD, 3},
      {u"5 -3", {{K::NUMBER, 5, u""}, {K::ARITHMETIC, 2, u""}, {K::NUMBER, 3, u""}, none}, END, 4},
      {u"1.5", {{K::NUMBER, 0, u""}, none}, END, 3},
      {u".5", {{K::NUMBER, 0, u""}, none}, END, 2},
      {u"12.", {none}, BAD, 0},
      {u"  12.", {none}, BAD, 2},
      {u"a!=b", {{K::VARIABLE, 0, u"a"}, {K::RELATIONAL, 5, u""}, {K::VARIABLE, 0, u"b"}, none}, END, 4},
      {u"a&&b", {{K::VARIABLE, 0, u"a"}, {K::LOGICAL, 0, u""}, {K::VARIABLE, 0, u"b"}, none}, END, 4},
      {u"a&b", {{K::VARIABLE, 0, u"a"}, {K::ARITHMETIC, 6, u""}, {K::VARIABLE, 0, u"b"}, none}, END, 3},
      {u"[FILE_NAME]", {none}, BAD, 0},
      {u"file_name", {{K::VARIABLE, 0, u"file"}, none}, BAD, 4},
      {u"[A1] ", {{K::FIELD, 0, u"A1"}, none}, BAD, 5},
      {u"[ A]", {none}, BAD, 0},
      {u"[1A]", {none}, BAD, 0},
      {u"\"a b\"+\"\"", {{K::TEXT, 0, u"a b"}, {K::ARITHMETIC, 0, u""}, {K::TEXT, 0, u""}, none}, END, 8},
      {u"\"open", {none}, BAD, 0},
      {u"{\"*.exe\", \"a\"}", {{K::TEXT, 0, u"\"*.exe\", \"a\""}, none}, END, 14},
      {u"{ \"x\"", {none}, BAD, 0},
      {u"==>=<=><!=",
       {{K::RELATIONAL, 0, u""},
        {K::RELATIONAL, 1, u""},
        {K::RELATIONAL, 2, u""},
        {K::RELATIONAL, 3, u""},
        {K::RELATIONAL, 4, u""},
        {K::RELATIONAL, 5, u""},
        none},
       END,
       10},
      {u"&&||!", {{K::LOGICAL, 0, u""}, {K::LOGICAL, 1, u""}, {K::LOGICAL, 2, u""}, none}, END, 5},
      {u"+-*/&|()",
       {{K::ARITHMETIC, 0, u""},
        {K::ARITHMETIC, 2, u""},
        {K::ARITHMETIC, 4, u""},
        {K::ARITHMETIC, 5, u""},
        {K::ARITHMETIC, 6, u""},
        {K::ARITHMETIC, 7, u""},
        {K::PARENTHESIS, 0, u""},
        {K::PARENTHESIS, 1, u""},
        none},
       END,
       8},
      {u".,;", {{K::PUNCTUATION, 0, u""}, {K::PUNCTUATION, 1, u""}, {K::PUNCTUATION, 2, u""}, none}, END, 3},
      {u"x\t", {{K::VARIABLE, 0, u"x"}, none}, BAD, 1},  // only U+0020 is a blank
      {u"a=b", {{K::VARIABLE, 0, u"a"}, none}, BAD, 1},
      {u"", {none}, END, 0},
      {u"len(x)",
       {{K::VARIABLE, 0, u"len"},
        {K::PARENTHESIS, 0, u""},
        {K::VARIABLE, 0, u"x"},
        {K::PARENTHESIS, 1, u""},
        none},
       END,
       6},
      {u"9223372036854775807", {{K::NUMBER, INT64_MAX, u""}, none}, END, 19},
      // Beyond the signed 64-bit range the value saturates.
      {u"99999999999999999999", {{K::NUMBER, INT64_MAX, u""}, none}, END, 20},
      {u"007", {{K::NUMBER, 7, u""}, none}, END, 3},
      {u"\x00e9", {none}, BAD, 0},
  };
  for (const LexCase& c : cases) expectTokens(c);
}

TEST(CriteriaLexer, UngetReadsTheSameTokenAgain) {
  CriteriaLexer lexer;
  lexer.setText(u"[A] == {\"x*\"}");
  EXPECT_EQ(lexer.nextToken().kind, CriteriaToken::FIELD);
  EXPECT_EQ(lexer.nextToken().kind, CriteriaToken::RELATIONAL);
  const CriteriaToken& list = lexer.nextToken();
  ASSERT_EQ(list.kind, CriteriaToken::TEXT);
  // The pointer is copied out because nextToken returns a reference, and the later comparison must
  // not depend on what that token holds by then.
  PatternSet* first = list.patternSet;
  ASSERT_NE(first, nullptr);
  lexer.unget();
  // The field takes units 0 to 2 and the operator 4 and 5, so the list token began its reading at
  // 6, before the blank was skipped.
  EXPECT_EQ(lexer.position(), 6u);  // back at the blank before the brace
  const CriteriaToken& again = lexer.nextToken();
  EXPECT_EQ(again.kind, CriteriaToken::TEXT);
  EXPECT_EQ(again.patternSet, first);  // not compiled a second time
  EXPECT_EQ(lexer.nextToken().kind, CriteriaToken::NONE);
  EXPECT_EQ(lexer.status(), CriteriaLexer::END_OF_TEXT);
  // The closing NONE can be taken back too, and reading it again gives the same status.
  lexer.unget();
  EXPECT_EQ(lexer.nextToken().kind, CriteriaToken::NONE);
  EXPECT_EQ(lexer.status(), CriteriaLexer::END_OF_TEXT);
  // The list was delivered twice but compiled once, so there is one set to take.
  EXPECT_EQ(lexer.takePatternSets().size(), 1u);
}

TEST(CriteriaLexer, SetTextStartsOverAndNullReadsAsEmpty) {
  CriteriaLexer lexer;
  lexer.setText(u"a b");
  // Reads only "a", which leaves the reader in the middle of the text. The null text that follows
  // must drop the unread "b" and end at once.
  lexer.nextToken();
  ASSERT_TRUE(lexer.setText(nullptr));
  EXPECT_EQ(lexer.nextToken().kind, CriteriaToken::NONE);
  EXPECT_EQ(lexer.status(), CriteriaLexer::END_OF_TEXT);
  // A text set after the end was reached must be read from its start, with the old end status
  // gone.
  lexer.setText(u"b");
  EXPECT_EQ(std::u16string(lexer.nextToken().text.c_str()), u"b");
}

TEST(CriteriaLexer, LongLiteralsUseTheHeapAndKeepEveryUnit) {
  // n counts the units between the quotes; the whole text has n + 2.
  const size_t lengths[] = {127, 128, 5000};
  for (size_t n : lengths) {
    std::u16string name(n, u'x');
    std::u16string quoted = u"\"" + name + u"\"";
    CriteriaLexer lexer;
    lexer.setText(quoted.c_str());
    const CriteriaToken& t = lexer.nextToken();
    EXPECT_EQ(t.kind, CriteriaToken::TEXT);
    EXPECT_EQ(std::u16string(t.text.c_str()), name);
    // The same units without quotes go through the reading of names instead, on the same lexer,
    // and must also come back uncut.
    lexer.setText(name.c_str());
    EXPECT_EQ(std::u16string(lexer.nextToken().text.c_str()), name);
  }
}

}  // namespace
