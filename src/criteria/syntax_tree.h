// The compiled form of a criteria text: a binary tree of operator nodes over operand leaves,
// walked once per record by every evaluation after the first.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "criteria/criteria_log.h"
#include "criteria/criteria_token.h"
#include "criteria/criteria_value.h"
#include "criteria/field_binding.h"
#include "criteria/pattern_set.h"

class FieldList;

// A node with neither child is a leaf; a new node is an empty leaf (token NONE).
struct SyntaxTreeNode {
  SyntaxTreeNode* left = nullptr;
  SyntaxTreeNode* right = nullptr;
  CriteriaToken token;
  FieldBinding binding;  // a name leaf: where the walk last found its field
  bool isLeaf() const { return left == nullptr && right == nullptr; }
};

class SyntaxTree {
 public:
  SyntaxTree();
  SyntaxTree(const SyntaxTree&) = delete;
  SyntaxTree& operator=(const SyntaxTree&) = delete;

  SyntaxTreeNode* root() const { return root_; }
  void setRoot(SyntaxTreeNode* node) { root_ = node; }
  // A new empty leaf owned by the tree; null once the tree holds CRITERIA_MAX_NODES nodes.
  SyntaxTreeNode* newNode();
  size_t nodeCount() const { return nodes_.size(); }
  // Keeps the pattern sets that the tokens of this tree refer to.
  void adoptPatternSets(std::vector<std::unique_ptr<PatternSet>> sets);

  // Makes a complete tree ready to walk: sizes the walk's scratch space so that walks allocate
  // nothing (except blocks for texts of 128 units or more, which are then kept for reuse).
  void prepareWalk();

  // Evaluates the tree against the lists into result. False when the evaluation fails (a name
  // not found, a field type the language does not read, a text too long, a division by zero, a
  // logical or unary operator on a text); result is then unchanged. Writes the tree walk's
  // diagnostics at traceMAX. Name leaves remember where they found their fields, so walks
  // against the same lists do not search them; operands view the texts of fields and literals
  // in place (the lists must not change during the walk), and result owns its texts.
  bool evaluate(const FieldList* recordFields, const FieldList* variables, bool caseSensitive,
                CriteriaValue& result);
  // The root when the tree is one field compared with a pattern list by "==" or "!=" (found when
  // the walk was prepared), else null.
  const SyntaxTreeNode* patternTest() const { return patternTest_; }
  // Where the walk's diagnostics go (never null; the host's logger unless set).
  void setLogger(CriteriaLog* logger) { logger_ = logger; }

 private:
  // Notes in patternTest_ whether the tree is one field compared with a pattern list by "==" or
  // "!=", the commonest criteria, which evaluatePatternTest then answers without the walk.
  void notePatternTest();
  // The answer of such a tree for one record into result, as the walk would give it; false when
  // this record needs the walk after all (the field is missing or not a text, or its text is
  // long), which then also writes the diagnostics.
  bool evaluatePatternTest(const FieldList* recordFields, CriteriaValue& result);
  bool l_value(SyntaxTreeNode* node, CriteriaValue& out, size_t depth);
  bool leafValue(SyntaxTreeNode* node, CriteriaValue& out);
  bool resolve(const SyntaxTreeNode* node, CriteriaValue& left, const CriteriaValue& right);
  size_t walkDepth(const SyntaxTreeNode* node) const;

  std::deque<SyntaxTreeNode> nodes_;  // stable addresses; freed together, without recursion
  SyntaxTreeNode* root_ = nullptr;
  SyntaxTreeNode* patternTest_ = nullptr;  // the root, when notePatternTest found that shape
  std::vector<std::unique_ptr<PatternSet>> patternSets_;
  // Walk scratch: the left spines being worked on, and one value per level of right operands.
  std::vector<SyntaxTreeNode*> spine_;
  std::vector<CriteriaValue> operands_;
  CriteriaValue top_;
  // The evaluation in progress.
  const FieldList* recordFields_ = nullptr;
  const FieldList* variables_ = nullptr;
  bool caseSensitive_ = false;
  CriteriaLog* logger_;
};
