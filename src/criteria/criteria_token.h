// One token of a criteria text, copied by value between the lexer, the parser and the tree.
#pragma once

#include <cstdint>

#include "criteria/criteria_text.h"
#include "criteria/criteria_value.h"

class PatternSet;

class CriteriaToken {
 public:
  // Token kinds; 8 is not used.
  enum Kind : int8_t {
    NONE = -1,     // end of text or an unrecognised character
    NUMBER = 0,    // decimal literal; code = its value
    TEXT = 1,      // string literal or pattern list; text = content between the delimiters
    FIELD = 2,     // [NAME]; text = NAME
    VARIABLE = 3,  // bare identifier; text = the identifier
    ARITHMETIC = 4,
    PARENTHESIS = 5,
    LOGICAL = 6,
    RELATIONAL = 7,
    PUNCTUATION = 9
  };

  // Operator codes by kind.
  enum ArithmeticCode : int64_t {
    ARITH_PLUS = 0,
    ARITH_UNARY_PLUS = 1,  // set by the parser, never by the lexer
    ARITH_MINUS = 2,
    ARITH_UNARY_MINUS = 3,  // set by the parser, never by the lexer
    ARITH_MULTIPLY = 4,
    ARITH_DIVIDE = 5,
    ARITH_BIT_AND = 6,
    ARITH_BIT_OR = 7
  };
  enum ParenthesisCode : int64_t { PAREN_OPEN = 0, PAREN_CLOSE = 1 };
  enum LogicalCode : int64_t { LOGIC_AND = 0, LOGIC_OR = 1, LOGIC_NOT = 2 };
  enum RelationalCode : int64_t { REL_EQ = 0, REL_GE = 1, REL_LE = 2, REL_GT = 3, REL_LT = 4, REL_NE = 5 };
  enum PunctuationCode : int64_t { PUNCT_DOT = 0, PUNCT_COMMA = 1, PUNCT_SEMICOLON = 2 };

  // Back to a new token: NONE, code 0, empty text, no pattern set, default cached value.
  void reset();
  // The operator as written ("&&", "-", ...), or "" for tokens that are not operators.
  const char* operatorText() const;
  bool is(Kind k, int64_t c) const { return kind == k && code == c; }

  CriteriaText text;
  Kind kind = NONE;
  PatternSet* patternSet = nullptr;  // set only on a pattern-list token; not owned
  CriteriaValue cachedValue;         // inside a tree leaf: the operand's value kept between tree walks
  int64_t code = 0;                  // operator code, or the value of a number literal
};
