// Record sets: the cursor's walks over ids or one index bucket, and its record buffer.
#include "store/fs_record_set.h"

#include <algorithm>
#include <memory>

#include "host/zytm.h"
#include "store/fs_table.h"

// The set owns its record buffer, which openRecordSet released to it, and its key text, which goes
// back through zytm_free rather than delete.
FS_RecordSet::~FS_RecordSet() {
  zytm_free(keyText_);
  delete fields_;
}

void FS_Table::openRecordSet(FS_RecordSet** recordSet) {
  if (!recordSet) return;
  *recordSet = nullptr;
  std::unique_ptr<FieldList> buffer(new FieldList(fields_));
  // A copy that lost a field (memory ran out) cannot hold the table's records.
  if (!matchesSchema(*buffer)) return;
  *recordSet = new FS_RecordSet(this, buffer.release());
  recordSets_.push_back(*recordSet);
}

bool FS_Table::closeRecordSet(FS_RecordSet** recordSet) {
  if (!recordSet || !*recordSet) return false;
  // The pointer is only compared until it is found in this table's list, so a set of another table
  // is refused without being touched.
  auto it = std::find(recordSets_.begin(), recordSets_.end(), *recordSet);
  if (it == recordSets_.end()) return false;
  recordSets_.erase(it);
  delete *recordSet;
  *recordSet = nullptr;
  return true;
}

// Without an index the walk steps on from currentId_ itself; with one, scan_ keeps the position
// and currentId_ changes only when a candidate is found.
bool FS_RecordSet::nextCandidate() {
  if (!index_) return table_->nextRecordId(&currentId_);
  IndexScan::Step step = scan_.next();
  if (step == IndexScan::Step::Found) currentId_ = scan_.id();
  // Damage answers false just as the end of the walk does; readFailed_ is what tells the two
  // apart.
  if (step == IndexScan::Step::Damaged) readFailed_ = 1;
  return step == IndexScan::Step::Found;
}

// A record that cannot be read, or a walk that meets damage, ends the move with readFailed set.
bool FS_RecordSet::selectFromHere(bool found) {
  // With candidates 4, 7 and 9 of which only 9 meets the criteria, 4 and 7 are read and passed
  // over, and the move ends with currentId_ at 9.
  for (; found; found = nextCandidate()) {
    bool selected = false;
    if (!readCandidate(&selected)) {
      readFailed_ = 1;
      return false;
    }
    if (selected) return true;
  }
  return false;
}

// The result says whether the reading worked, and *selected whether the record matches.
bool FS_RecordSet::readCandidate(bool* selected) {
  *selected = false;
  if (!hasCriteria_ || !partialRead_) {
    if (!table_->readOwnRecord(currentId_, *fields_, nullptr)) return false;
    *selected = !hasCriteria_ || isSelected();
    return true;
  }
  // The criteria fields are read first and the others only after a match, so a rejected candidate
  // costs one partial read.
  if (!table_->readOwnRecord(currentId_, *fields_, &criteriaFields_)) return false;
  if (!isSelected()) return true;
  *selected = true;
  return table_->readOwnRecord(currentId_, *fields_, &otherFields_);
}

bool FS_RecordSet::moveFirst() {
  readFailed_ = 0;
  if (index_) {
    // A fresh scan stands before its first candidate, hence the nextCandidate call here, while
    // firstRecordId below already yields one.
    scan_ = IndexScan(*table_, index_, keyText_);
    return selectFromHere(nextCandidate());
  }
  return selectFromHere(table_->firstRecordId(&currentId_));
}

bool FS_RecordSet::moveNext() {
  readFailed_ = 0;
  return selectFromHere(nextCandidate());
}

bool FS_RecordSet::addNew() {
  return table_->insertRecord(*fields_);
}

bool FS_RecordSet::update() {
  // The target is currentId_, so a move must have selected a record first.
  return table_->updateRecord(currentId_, *fields_);
}

bool FS_RecordSet::deleteCurrent() {
  return table_->deleteRecord(currentId_);
}

// An unknown field name gives 0, which the caller cannot tell from a stored 0.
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

// The setters change only the buffer, and ignore an unknown name; addNew or update passes it to
// the table.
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
