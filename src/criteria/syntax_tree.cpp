// The compiled form of a criteria text and its walk.
#include "criteria/syntax_tree.h"

#include <algorithm>

#include "criteria/criteria_field_reader.h"
#include "criteria/criteria_limits.h"
#include "criteria/criteria_operators.h"
#include "host/trace.h"

namespace {

bool isUnary(const CriteriaToken& t) {
  return (t.kind == CriteriaToken::ARITHMETIC &&
          (t.code == CriteriaToken::ARITH_UNARY_PLUS || t.code == CriteriaToken::ARITH_UNARY_MINUS)) ||
         t.is(CriteriaToken::LOGICAL, CriteriaToken::LOGIC_NOT);
}

// A text literal leaf: its value never changes, so the walk keeps it in the leaf.
bool isTextLeaf(const SyntaxTreeNode* node) {
  return node->isLeaf() && node->token.kind == CriteriaToken::TEXT;
}

}  // namespace

SyntaxTree::SyntaxTree() : logger_(hostCriteriaLog()) {}

SyntaxTreeNode* SyntaxTree::newNode() {
  if (nodes_.size() >= CRITERIA_MAX_NODES) return nullptr;
  nodes_.emplace_back();
  return &nodes_.back();
}

void SyntaxTree::adoptPatternSets(std::vector<std::unique_ptr<PatternSet>> sets) {
  for (std::unique_ptr<PatternSet>& set : sets) patternSets_.push_back(std::move(set));
}

size_t SyntaxTree::walkDepth(const SyntaxTreeNode* node) const {
  size_t need = 0;
  for (; node != nullptr && !node->isLeaf(); node = node->left) {
    if (isUnary(node->token) || node->right == nullptr) continue;
    need = std::max(need, 1 + (isTextLeaf(node->right) ? 0 : walkDepth(node->right)));
  }
  return need;
}

void SyntaxTree::prepareWalk() {
  spine_.reserve(nodes_.size());
  operands_.resize(walkDepth(root_) + 1);
  notePatternTest();
}

bool SyntaxTree::evaluate(const FieldList* recordFields, const FieldList* variables, bool caseSensitive,
                          CriteriaValue& result) {
  if (root_ == nullptr) return false;
  caseSensitive_ = caseSensitive;
  if (patternTest_ != nullptr && evaluatePatternTest(recordFields, result)) return true;
  recordFields_ = recordFields;
  variables_ = variables;
  top_.reset();
  if (!l_value(root_, top_, 0)) return false;
  if (top_.type == CriteriaValue::NUMERIC && top_.text.empty() && top_.name.empty()) {
    // The usual result, a truth value: the same as a copy, without copying two empty texts.
    result.setNumber(top_.num);
    result.constantCount = top_.constantCount;
    result.referenceCount = top_.referenceCount;
    result.patternSet = top_.patternSet;
    result.carriesKey = top_.carriesKey;
  } else {
    result = top_;  // copies own their texts: result outlives the record
  }
  return true;
}

bool SyntaxTree::leafValue(SyntaxTreeNode* node, CriteriaValue& out) {
  const CriteriaToken& t = node->token;
  out.reset();
  switch (t.kind) {
    case CriteriaToken::NUMBER:
      out.num = t.code;
      return true;
    case CriteriaToken::TEXT:
      out.type = CriteriaValue::STRING;
      out.patternSet = t.patternSet;
      out.text.view(t.text.c_str(), t.text.length());  // the tree outlives the walk
      return true;
    case CriteriaToken::FIELD:
    case CriteriaToken::VARIABLE: {
      const Field* field = findBoundField(node->binding, listForName(t, recordFields_, variables_), t.text);
      NameReadStatus status = field != nullptr ? readFieldValue(*field, t.text, FieldReadMode::IN_PLACE, out)
                                               : NameReadStatus::NOT_FOUND;
      switch (status) {
        case NameReadStatus::OK:
          return true;
        case NameReadStatus::NOT_FOUND:
          FS_TRACE(logger_, MAX, "l_value", "SyntaxTree::l_value - variable specified not found!\n", nullptr);
          return false;
        case NameReadStatus::NO_SPACE:
          FS_TRACE(logger_, MAX, "l_value", "SyntaxTree::l_value - string space not available\n", nullptr);
          return false;
        case NameReadStatus::UNKNOWN_TYPE:
          return false;
      }
      return false;
    }
    default:
      return true;  // an empty leaf: NUMERIC 0
  }
}

// Walks the left spine below node iteratively (left-associative chains such as a long "||" list
// make deep left spines) and recurses only into right operands, whose depth the nesting limit
// bounds. depth numbers the right-operand level, which owns operands_[depth].
bool SyntaxTree::l_value(SyntaxTreeNode* node, CriteriaValue& out, size_t depth) {
  size_t base = spine_.size();
  while (node->left != nullptr) {
    spine_.push_back(node);
    node = node->left;
  }
  bool ok = leafValue(node, out);
  for (size_t i = spine_.size(); ok && i > base; --i) {
    SyntaxTreeNode* op = spine_[i - 1];
    const CriteriaToken& t = op->token;
    if (t.is(CriteriaToken::LOGICAL, CriteriaToken::LOGIC_AND) ||
        t.is(CriteriaToken::LOGICAL, CriteriaToken::LOGIC_OR)) {
      if (out.type != CriteriaValue::NUMERIC) {
        ok = false;
        break;
      }
      bool isAnd = t.code == CriteriaToken::LOGIC_AND;
      if (isAnd ? out.num == 0 : out.num != 0) {
        out.setNumber(isAnd ? 0 : 1);  // the right operand is not evaluated
        continue;
      }
    }
    if (isUnary(t)) {
      ok = resolve(op, out, out);  // the right operand of a unary node is an empty leaf
      continue;
    }
    if (op->right == nullptr) {
      ok = false;  // the parser builds no such node
      break;
    }
    SyntaxTreeNode* r = op->right;
    const CriteriaValue* right = nullptr;
    if (isTextLeaf(r) &&
        (r->token.cachedValue.type == CriteriaValue::STRING || leafValue(r, r->token.cachedValue))) {
      r->token.cachedValue.type = CriteriaValue::STRING;
      right = &r->token.cachedValue;
    } else if (depth < operands_.size()) {
      ok = l_value(r, operands_[depth], depth + 1);
      right = &operands_[depth];
    } else {
      ok = false;  // not prepared for this tree
    }
    if (ok) ok = resolve(op, out, *right);
  }
  spine_.resize(base);
  return ok;
}

bool SyntaxTree::resolve(const SyntaxTreeNode* node, CriteriaValue& left, const CriteriaValue& right) {
  const CriteriaToken& t = node->token;
  if (isUnary(t)) {
    if (left.type != CriteriaValue::NUMERIC) return false;
    if (t.kind == CriteriaToken::LOGICAL)
      left.setNumber(left.num == 0 ? 1 : 0);
    else if (t.code == CriteriaToken::ARITH_UNARY_MINUS)
      left.num = negateWrapping(left.num);
    return true;
  }
  switch (t.kind) {
    case CriteriaToken::LOGICAL:
      // Reached only when the left operand did not decide: the right one does.
      if (right.type != CriteriaValue::NUMERIC) return false;
      left.setNumber(right.num != 0 ? 1 : 0);
      return true;
    case CriteriaToken::ARITHMETIC:
      switch (applyArithmetic(t.code, left, right)) {
        case OperatorStatus::OK:
          return true;
        case OperatorStatus::NO_SPACE:
          FS_TRACE(logger_, MAX, "resolve",
                   "SyntaxTree::resolve - string space not available for concatenation\n", nullptr);
          return false;
        case OperatorStatus::DIVISION_BY_ZERO:
          FS_TRACE(logger_, MAX, "resolve", "SyntaxTree::resolve - division by zero\n", nullptr);
          return false;
        default:
          left.setNumber(0);  // operand types the first evaluation did not see
          return true;
      }
    case CriteriaToken::RELATIONAL:
      if (left.type != right.type) {
        left.setNumber(0);
        return true;
      }
      if (applyComparison(t.code, left, right, caseSensitive_)) return true;
      // The left text, read in place, could not be copied to be lowered for a pattern list.
      FS_TRACE(logger_, MAX, "l_value", "SyntaxTree::l_value - string space not available\n", nullptr);
      return false;
    default:
      return false;
  }
}
