// A compiled criteria text: the entry point of the criteria language.
#include "criteria/criteria_evaluator.h"

#include <new>

#include "base/text_utils.h"
#include "criteria/syntax_analyzer.h"
#include "host/zytm.h"
#include "record/text_block.h"

CriteriaEvaluator::CriteriaEvaluator(const char16_t* text) {
  // A null text leaves valid_ at 0 and analyzer_ empty, so the other methods test one of them
  // before they use the analyzer.
  if (text == nullptr) return;
  text_ = duplicateText(text);
  analyzer_.reset(new (std::nothrow) SyntaxAnalyzer());
  valid_ = (text_ != nullptr && analyzer_) ? 1 : 0;
}

CriteriaEvaluator::~CriteriaEvaluator() {
  zytm_free(text_);
}

const char16_t* CriteriaEvaluator::text() const {
  return text_ != nullptr ? text_ : u"";
}

// The caller must have checked valid_, since analyzer_ is used untested. Success and a failure of
// the text itself both clear needsParse_; a failure on the data changes neither flag, so the next
// call parses again.
bool CriteriaEvaluator::parseNow(const FieldList* recordFields, const FieldList* variables,
                                 CriteriaValue& result, bool caseSensitive) {
  bool ok = analyzer_->parse(text_, recordFields, variables, result, caseSensitive);
  if (ok) {
    needsParse_ = 0;
  } else if (analyzer_->syntaxFailed()) {
    needsParse_ = 0;
    malformed_ = 1;
  }
  return ok;
}

int CriteriaEvaluator::evaluate(const FieldList* recordFields, const FieldList* variables,
                                bool caseSensitive) {
  if (!valid_ || malformed_) {
    lastFailed_ = 1;
    return -1;
  }
  // Each list is replaced on its own, so a caller can pass its own record fields and still use the
  // bound variables.
  if (recordFields == nullptr) recordFields = defaultRecordFields_;
  if (variables == nullptr) variables = defaultVariables_;
  bool ok = needsParse_ ? parseNow(recordFields, variables, result_, caseSensitive)
                        : analyzer_->evaluate(recordFields, variables, result_, caseSensitive);
  lastFailed_ = ok ? 0 : 1;
  if (!ok) return -1;
  // Only the low 32 bits survive: 4294967297 answers 1, 4294967296 answers 0 and 2147483648
  // answers -2147483648, so a large number need not count as a match.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result_.num)));
}

int CriteriaEvaluator::evaluate(bool caseSensitive) {
  return evaluate(nullptr, nullptr, caseSensitive);
}

const CriteriaValue* CriteriaEvaluator::getIndexKey() {
  if (!valid_) return nullptr;
  // A stored key is returned before the malformed_ test, so one given with setIndexKey is
  // available even for a text that cannot be parsed.
  if (indexKey_) return indexKey_.get();
  if (keyChecked_ || malformed_ || defaultRecordFields_ == nullptr) return nullptr;
  if (needsParse_) {
    // The parse writes its value to a local, so result() and lastFailed() still describe the last
    // call of evaluate. It does settle needsParse_ and malformed_ for later evaluations.
    CriteriaValue discarded;
    if (!parseNow(defaultRecordFields_, defaultVariables_, discarded, true)) return nullptr;
  }
  CriteriaValue key;
  if (!analyzer_->getCapturedKey(key)) {
    // This is set only after a successful parse; a parse that failed on the data can be tried
    // again by a later call.
    keyChecked_ = 1;
    return nullptr;
  }
  indexKey_.reset(new (std::nothrow) CriteriaValue(key));
  return indexKey_.get();
}

bool CriteriaEvaluator::setRecordFields(const FieldList* list) {
  if (!valid_ || list == nullptr) return false;
  defaultRecordFields_ = list;
  return true;
}

bool CriteriaEvaluator::setVariables(const FieldList* list) {
  if (!valid_ || list == nullptr) return false;
  defaultVariables_ = list;
  return true;
}

bool CriteriaEvaluator::setLogger(CriteriaLog* logger) {
  if (!valid_ || !logger) return false;
  analyzer_->setLogger(logger);
  return true;
}

bool CriteriaEvaluator::setIndexKey(const CriteriaValue& value) {
  if (!valid_) return false;
  // Assigning in place keeps a pointer returned earlier by getIndexKey valid, though it then shows
  // the new value.
  if (indexKey_) {
    *indexKey_ = value;
    return true;
  }
  indexKey_.reset(new (std::nothrow) CriteriaValue(value));
  return indexKey_ != nullptr;
}

size_t CriteriaEvaluator::failedAt() const {
  return analyzer_ ? analyzer_->failedAt() : SyntaxAnalyzer::NO_POSITION;
}

const PatternSet* CriteriaEvaluator::patternListTest(const char16_t** fieldName, size_t* nameLength) const {
  // The order matters: valid_ guarantees that analyzer_ exists before its tree is asked for. The
  // output parameters stay unwritten whenever null is returned.
  if (!valid_ || needsParse_ || malformed_ || analyzer_->tree() == nullptr) return nullptr;
  const SyntaxTreeNode* test = analyzer_->tree()->patternTest();
  if (test == nullptr || test->token.code != CriteriaToken::REL_EQ) return nullptr;
  *fieldName = test->left->token.text.c_str();
  *nameLength = test->left->token.text.length();
  return test->right->token.patternSet;
}
