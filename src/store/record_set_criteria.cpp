// Record sets and criteria: the choice of an index for the criteria and the selection of records.
#include "base/text_utils.h"
#include "criteria/criteria_evaluator.h"
#include "host/zytm.h"
#include "platform/name_rules.h"
#include "record/text_block.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

// The key text of an index key in key form: the decimal digits of a number's low 32 bits, or a
// copy of a text; folded like the keys of the index. Null when memory runs out.
static char16_t* keyTextOf(const CriteriaValue& key) {
  char16_t digits[32];
  const char16_t* text = key.type == CriteriaValue::NUMERIC
                             ? formatUInt32(uint32_t(uint64_t(key.num)), digits)
                             : key.text.c_str();
  char16_t* copy = duplicateText(text);
  if (copy) foldName(systemNameFold(), copy, textLength(copy), copy);
  return copy;
}

bool FS_RecordSet::setCriteria(CriteriaEvaluator* criteria, bool caseSensitive) {
  // The scan reads keyText_: it goes first.
  scan_ = IndexScan();
  zytm_free(keyText_);
  keyText_ = nullptr;
  index_ = nullptr;
  partialRead_ = 0;
  criteria_ = criteria;
  const char16_t* text = criteria ? criteria->text() : nullptr;
  if (text && text[0]) {
    criteria->setRecordFields(fields_);
    const CriteriaValue* key = criteria->getIndexKey();
    if (key) {
      index_ = table_->findIndexByField(key->name.c_str());
      if (index_) keyText_ = keyTextOf(*key);
      if (!keyText_) index_ = nullptr;
    }
    hasCriteria_ = 1;
    choosePartialRead();
  } else {
    hasCriteria_ = 0;
  }
  caseSensitive_ = caseSensitive ? 1 : 0;
  return true;
}

// Criteria that read only some of the buffer's fields let a candidate be judged on those alone.
void FS_RecordSet::choosePartialRead() {
  FieldMask read;
  if (!criteria_->recordFieldsRead(*fields_, &read) || read.count() >= fields_->count()) return;
  criteriaFields_ = read;
  otherFields_ = ~read;
  partialRead_ = 1;
}

// An evaluation that fails (-1) selects nothing.
bool FS_RecordSet::isSelected() {
  return criteria_->evaluate(fields_, nullptr, caseSensitive_ != 0) > 0;
}
