// Record sets: the cursor's walks over ids or one index bucket, and its record buffer.
#include "store/fs_record_set.h"

#include <algorithm>

#include "host/zytm.h"
#include "store/fs_table.h"

FS_RecordSet::FS_RecordSet(FS_Table* table, const FieldList& schema)
    : table_(table), fields_(new FieldList(schema)) {
  // A copy that lost a field (memory ran out) cannot hold the table's records.
  bufferMatches_ = table_->matchesSchema(*fields_) ? 1 : 0;
}

FS_RecordSet::~FS_RecordSet() {
  zytm_free(keyText_);
  delete fields_;
}

void FS_Table::openRecordSet(FS_RecordSet** recordSet) {
  if (!recordSet) return;
  *recordSet = new FS_RecordSet(this, fields_);
  recordSets_.push_back(*recordSet);
}

bool FS_Table::closeRecordSet(FS_RecordSet** recordSet) {
  if (!recordSet || !*recordSet) return false;
  auto it = std::find(recordSets_.begin(), recordSets_.end(), *recordSet);
  if (it == recordSets_.end()) return false;
  recordSets_.erase(it);
  delete *recordSet;
  *recordSet = nullptr;
  return true;
}

void FS_Table::destroyRecordSets() {
  for (FS_RecordSet* set : recordSets_) delete set;
  recordSets_.clear();
}

// Reads candidates until one is selected: step says whether a candidate id is at hand; each
// rejected candidate is followed by the next one of the index chain or of the id walk. A record
// that cannot be read, or a walk that meets damage, ends the move with readFailed set.
// In an index walk, a candidate whose stored key field shows another key than the one searched
// for cannot meet the criteria's equality on that key: it is passed over without being read.
bool FS_RecordSet::selectFromHere(WalkStep step) {
  bool useIndex = index_ && keyText_;
  bool filter = useIndex && keyField_ >= 0;
  while (step == WalkStep::Found) {
    bool candidate =
        !filter || table_->recordMayHaveKey(currentId_, uint32_t(keyField_), keyText_, keyLength_);
    if (candidate) {
      bool selected = false;
      if (!readCandidate(&selected)) {
        readFailed_ = 1;
        return false;
      }
      if (selected) return true;
    }
    if (useIndex)
      step = table_->nextInIndex(index_, &currentId_, &next_);
    else
      step = table_->nextRecordId(&currentId_) ? WalkStep::Found : WalkStep::End;
  }
  readFailed_ = step == WalkStep::Damaged ? 1 : 0;
  return false;
}

bool FS_RecordSet::readCandidate(bool* selected) {
  *selected = false;
  if (!bufferMatches_) return false;
  if (!hasCriteria_ || !partialRead_) {
    if (!table_->readOwnRecord(currentId_, *fields_, nullptr)) return false;
    *selected = !hasCriteria_ || isSelected();
    return true;
  }
  if (!table_->readOwnRecord(currentId_, *fields_, &criteriaFields_)) return false;
  if (!isSelected()) return true;
  *selected = true;
  return table_->readOwnRecord(currentId_, *fields_, &otherFields_);
}

bool FS_RecordSet::moveFirst() {
  readFailed_ = 0;
  WalkStep step = WalkStep::End;
  if (index_ && keyText_)
    step = table_->firstInIndex(index_, keyText_, &currentId_, &next_);
  else if (table_->firstRecordId(&currentId_))
    step = WalkStep::Found;
  return selectFromHere(step);
}

bool FS_RecordSet::moveNext() {
  readFailed_ = 0;
  WalkStep step = WalkStep::End;
  if (index_ && keyText_)
    step = table_->nextInIndex(index_, &currentId_, &next_);
  else if (table_->nextRecordId(&currentId_))
    step = WalkStep::Found;
  return selectFromHere(step);
}

bool FS_RecordSet::addNew() {
  return table_->insertRecord(*fields_);
}

bool FS_RecordSet::update() {
  return table_->updateRecord(currentId_, *fields_);
}

bool FS_RecordSet::deleteCurrent() {
  return table_->deleteRecord(currentId_);
}

int32_t FS_RecordSet::getInt32(const char16_t* fieldName) const {
  Field* f = fields_->findField(fieldName);
  return f ? f->getInt32() : 0;
}

int64_t FS_RecordSet::getInt64(const char16_t* fieldName) const {
  Field* f = fields_->findField(fieldName);
  return f ? f->getInt64() : 0;
}

const char16_t* FS_RecordSet::getText(const char16_t* fieldName) const {
  Field* f = fields_->findField(fieldName);
  return f ? f->getText() : nullptr;
}

void FS_RecordSet::setInt32(const char16_t* fieldName, int32_t value) {
  Field* f = fields_->findField(fieldName);
  if (f) f->setInt32(value);
}

void FS_RecordSet::setInt64(const char16_t* fieldName, int64_t value) {
  Field* f = fields_->findField(fieldName);
  if (f) f->setInt64(value);
}

void FS_RecordSet::setText(const char16_t* fieldName, const char16_t* value) {
  Field* f = fields_->findField(fieldName);
  if (f) f->setText(value);
}
