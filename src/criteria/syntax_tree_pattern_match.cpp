// The tree of one field compared with a pattern list («[FILENAME]=={"*.exe","*.dll"}»), answered
// without walking it: the field's text is folded into a buffer on the stack (or taken as it is,
// in the case-sensitive mode) and matched, which is what the walk does through its operand
// values.
#include "base/text_utils.h"
#include "criteria/pattern_set.h"
#include "criteria/syntax_tree.h"
#include "record/field_list.h"

namespace {

// Texts up to this many units are folded on the stack; longer ones take the walk.
constexpr size_t STACK_UNITS = 256;

bool isEqualityTest(const CriteriaToken& t) {
  return t.kind == CriteriaToken::RELATIONAL &&
         (t.code == CriteriaToken::REL_EQ || t.code == CriteriaToken::REL_NE);
}

}  // namespace

void SyntaxTree::notePatternTest() {
  patternTest_ = nullptr;
  SyntaxTreeNode* node = root_;
  if (node == nullptr || node->left == nullptr || node->right == nullptr || !isEqualityTest(node->token))
    return;
  const SyntaxTreeNode* field = node->left;
  const SyntaxTreeNode* list = node->right;
  if (!field->isLeaf() || field->token.kind != CriteriaToken::FIELD) return;
  if (!list->isLeaf() || list->token.kind != CriteriaToken::TEXT || list->token.patternSet == nullptr) return;
  patternTest_ = node;
}

bool SyntaxTree::evaluatePatternTest(const FieldList* recordFields, CriteriaValue& result) {
  SyntaxTreeNode* leaf = patternTest_->left;
  const Field* field = findBoundField(leaf->binding, recordFields, leaf->token.text);
  if (field == nullptr || field->type() != FIELD_TEXT) return false;
  const TextField& text = static_cast<const TextField&>(*field);
  size_t n = text.value != nullptr ? text.length : 0;
  if (n >= STACK_UNITS) return false;
  const PatternSet& set = patternTest_->right->token.patternSet->form(caseSensitive_);
  char16_t folded[STACK_UNITS];
  if (set.caseSensitive()) {
    for (size_t i = 0; i < n; ++i) folded[i] = text.value[i];
  } else {
    PatternSet::foldForMatch(text.value, n, folded);
  }
  folded[n] = 0;
  bool equal = set.match(folded, n);
  if (patternTest_->token.code == CriteriaToken::REL_NE) equal = !equal;
  // The walk's result: the comparison's truth in the field operand's value, whose counters say
  // one name and no literal.
  result.setNumber(equal ? 1 : 0);
  result.constantCount = 0;
  result.referenceCount = 1;
  result.carriesKey = false;
  return true;
}
