// New indexes of a table: building one from the records it holds, and recording it in the
// catalog.
#include "store/fs_table.h"

bool FS_Table::buildIndex(const char16_t* indexName, const char16_t* fieldName) {
  int position = fields_.indexOf(fieldName);
  if (position < 0 || !indexName) return false;
  files_.noteChange();
  std::unique_ptr<FS_Index> index = FS_Index::create(files_, indexName, fieldName);
  if (!index) return false;
  FieldList record(fields_);
  Field* field = record.fieldAt(uint32_t(position));
  if (!field) return false;
  uint32_t id = 0;
  for (bool more = firstRecordId(&id); more; more = nextRecordId(&id)) {
    // A record that cannot be read (a damaged file) stays out of the index.
    if (!readRecord(id, record)) continue;
    if (!index->addEntryFor(*field, id, /*unlessPresent=*/false)) return false;
  }
  indexes_.add(std::move(index));
  return true;
}

bool FS_Table::createIndex(const char16_t* indexName, const char16_t* fieldName) {
  if (!indexName || !fieldName || findIndexByName(indexName)) return false;
  if (!buildIndex(indexName, fieldName)) return false;
  return indexes_.save(files_);
}
