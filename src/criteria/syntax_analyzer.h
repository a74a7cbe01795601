// The parser of the criteria language: the first evaluation of a criteria text, by recursive
// descent, which evaluates the text while it builds its SyntaxTree and captures its index key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "criteria/criteria_lexer.h"
#include "criteria/criteria_log.h"
#include "criteria/criteria_value.h"
#include "criteria/syntax_tree.h"

class FieldList;

class SyntaxAnalyzer {
 public:
  SyntaxAnalyzer();
  SyntaxAnalyzer(const SyntaxAnalyzer&) = delete;
  SyntaxAnalyzer& operator=(const SyntaxAnalyzer&) = delete;

  // Parses and evaluates text against the lists (either may be null: names then are not found)
  // and replaces the tree and the captured key. True on success, with the value in result. On
  // failure the diagnostic is written at traceMAX, result is left alone and failed() is set;
  // syntaxFailed() tells a malformed text (which no list can mend) from an evaluation failure.
  bool parse(const char16_t* text, const FieldList* recordFields, const FieldList* variables,
             CriteriaValue& result, bool caseSensitive);
  // Walks the tree of the last successful parse. True on success, with the value in result; on
  // failure result is left alone and failed() is set.
  bool evaluate(const FieldList* recordFields, const FieldList* variables, CriteriaValue& result,
                bool caseSensitive);
  // Copies the captured index key into out when there is one and it is usable.
  bool getCapturedKey(CriteriaValue& out) const;

  // Where the diagnostics of later parses and of the tree's walks go (never null; the host's
  // logger unless set).
  void setLogger(CriteriaLog* logger);

  bool failed() const { return failed_ != 0; }
  bool syntaxFailed() const { return syntaxFailed_ != 0; }
  // Where in the text the last parse failed, for a syntax error or a name that cannot be read:
  // the offset (in UTF-16 units) at which the token it could not take begins (spaces before it
  // included); NO_POSITION after a successful parse and for other failures (operand types that
  // do not fit, a division by zero, memory), which belong to no one token.
  static constexpr size_t NO_POSITION = size_t(-1);
  size_t failedAt() const { return failedAt_; }
  const SyntaxTree* tree() const { return tree_.get(); }

 private:
  class Temp;
  friend class Temp;

  bool parseText(const char16_t* text, CriteriaValue& result);
  bool bExpression(CriteriaValue& value, SyntaxTreeNode*& root);
  bool bTerm(CriteriaValue& value, SyntaxTreeNode*& root);
  bool relation(CriteriaValue& value, SyntaxTreeNode*& root);
  bool expression(CriteriaValue& value, SyntaxTreeNode*& root);
  bool term(CriteriaValue& value, SyntaxTreeNode*& root);
  bool factor(CriteriaValue& value, SyntaxTreeNode*& root);
  bool unary(CriteriaValue& value, SyntaxTreeNode*& root, CriteriaToken::Kind kind, int64_t code);
  bool nameOperand(const CriteriaToken& token, CriteriaValue& value);

  // Records the equality left == right as the index key when one side is a name alone and the
  // other literals only; sets the counters of the comparison's result into left.
  bool examineKey(CriteriaValue& left, const CriteriaValue& right);
  void clearKey();
  // A new node of the tree, or null (with the diagnostic) when the tree is full.
  SyntaxTreeNode* newNode();
  // Puts a node with the operator on top of root, with rightRoot as its right child.
  bool join(SyntaxTreeNode*& root, SyntaxTreeNode* rightRoot, CriteriaToken::Kind kind, int64_t code);
  // Writes the diagnostic at traceMAX with the level's name and fails the parse.
  bool fail(int line, const char* level, const char* message, bool syntax, const char* argument = nullptr);

  CriteriaLexer lexer_;
  uint8_t failed_ = 0;
  uint8_t syntaxFailed_ = 0;
  size_t failedAt_ = NO_POSITION;
  const FieldList* recordFields_ = nullptr;
  const FieldList* variables_ = nullptr;
  uint8_t caseSensitive_ = 0;
  CriteriaValue capturedKey_;  // empty name: none
  uint32_t orDepth_ = 0;
  uint8_t keyUsable_ = 1;
  std::unique_ptr<SyntaxTree> tree_;
  CriteriaLog* logger_;
  unsigned nesting_ = 0;  // parentheses, unary operators and "!" around the current position
  // Operand values of the levels in progress, reused from parse to parse (stable addresses).
  std::deque<CriteriaValue> temps_;
  size_t tempsInUse_ = 0;
};
