// The record fields a criteria text can read: the fields of a list named by its [NAME] operands.
#include <new>

#include "criteria/criteria_evaluator.h"
#include "criteria/criteria_lexer.h"
#include "record/field_list.h"

bool CriteriaEvaluator::collectNamesRead() {
  namesRead_.clear();
  CriteriaLexer lexer;
  if (!lexer.setText(text_)) return false;
  for (;;) {
    const CriteriaToken& t = lexer.nextToken();
    // The lexer stops for good at the end or at a unit it cannot read (it reads that unit again
    // on every later call), so no evaluation can meet a name past that point.
    if (lexer.status() != CriteriaLexer::TOKEN_OK) return true;
    // Bare names read the variables, which a caller may have bound to the same list.
    if (t.kind == CriteriaToken::FIELD || t.kind == CriteriaToken::VARIABLE)
      namesRead_.emplace_back(t.text.c_str());
  }
}

bool CriteriaEvaluator::recordFieldsRead(const FieldList& fields, FieldMask* mask) {
  if (!valid_ || mask == nullptr) return false;
  // The text never changes, so its names are collected once.
  if (!namesCollected_) {
    if (!collectNamesRead()) return false;
    namesCollected_ = 1;
  }
  mask->reset();
  for (const std::u16string& name : namesRead_) {
    int index = fields.indexOf(name.c_str());
    if (index >= 0) mask->set(size_t(index));
  }
  return true;
}
