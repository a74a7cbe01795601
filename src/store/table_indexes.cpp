// A table's hash indexes: creation and building, keys of new records, lookups and the catalog.
#include <memory>

#include "base/text_utils.h"
#include "host/zytm.h"
#include "store/fs_table.h"
#include "store/table_io.h"

// Key texts shorter than this are upper-cased on the stack.
static constexpr size_t KEY_STACK_UNITS = 256;

// Derives the index key text of field: decimal digits of an integer (INT32 as unsigned, INT64 by
// its low 32 bits), or the text upper-cased unit by unit. *key is buffer (units >= 256) or a
// zytm_malloc block for long texts that the caller releases. False for a field without a key
// (hex) or when memory runs out.
bool FS_Table::indexKeyText(const Field& field, char16_t* buffer, size_t units, char16_t** key) {
  switch (field.type()) {
    case FIELD_INT8:
    case FIELD_INT16:
    case FIELD_INT32:
    case FIELD_INT64:
      *key = formatUInt32(uint32_t(uint64_t(field.getInt64())), buffer);
      return true;
    case FIELD_TEXT: {
      const char16_t* text = field.getText();
      if (!text) text = u"";
      size_t length = field.getTextLength();
      char16_t* target = buffer;
      if (length >= units) {
        target = static_cast<char16_t*>(zytm_malloc((length + 1) * sizeof(char16_t)));
        if (!target) return false;
      }
      toUpperCopy(text, target);
      *key = target;
      return true;
    }
    default:
      return false;
  }
}

// Adds recordId under field's key to index (nothing for a null field or a type without a key);
// with unlessPresent, not when the chain of that key's bucket holds the id already. False when
// memory for a long key runs out or the entry cannot be written.
bool FS_Table::addIndexEntry(FS_Index* index, const Field& field, uint32_t recordId, bool unlessPresent) {
  if (field.isNull()) return true;
  char16_t buffer[KEY_STACK_UNITS];
  char16_t* key = nullptr;
  if (!indexKeyText(field, buffer, KEY_STACK_UNITS, &key)) return field.type() != FIELD_TEXT;
  uint32_t bucket = indexBucketOf(key);
  if (key != buffer) zytm_free(key);
  if (unlessPresent && index->chainHolds(bucket, recordId)) return true;
  return index->addEntry(bucket, recordId);
}

// Whether the field at position is the first one of fields that is named name.
static bool firstNamedAt(const FieldList& fields, uint32_t position, const char16_t* name) {
  Field* field = fields.fieldAt(position);
  if (!field || !fieldNamesEqual(field->name(), name)) return false;
  for (uint32_t i = 0; i < position; ++i) {
    const char16_t* other = fields.fieldAt(i)->name();
    if (other && other[0] == name[0] && fieldNamesEqual(other, name)) return false;
  }
  return true;
}

// The first field of fields named as index's field (null when there is none). Every record of a
// table comes in a list laid out like its schema, so the field is looked for first where the
// previous record held it; only a list laid out otherwise is searched by name.
static Field* indexedField(const FieldList& fields, FS_Index* index) {
  const char16_t* name = index->fieldName();
  if (!name) return nullptr;
  if (firstNamedAt(fields, index->fieldPositionHint(), name))
    return fields.fieldAt(index->fieldPositionHint());
  int position = fields.indexOf(name);
  if (position < 0) return nullptr;
  index->setFieldPositionHint(uint32_t(position));
  return fields.fieldAt(uint32_t(position));
}

bool FS_Table::indexAll(const FieldList& fields, uint32_t recordId, bool unlessPresent) {
  for (FS_Index* index : indexes_) {
    Field* field = indexedField(fields, index);
    if (!field || !addIndexEntry(index, *field, recordId, unlessPresent)) return false;
  }
  return true;
}

bool FS_Table::indexRecord(const FieldList& fields, uint32_t recordId) {
  return indexAll(fields, recordId, false);
}

// The entries of the record's old keys stay in their chains; walks pass over them because the
// record's stored field no longer shows those keys (the key filter) or the criteria reject it.
bool FS_Table::indexRewrittenRecord(const FieldList& fields, uint32_t recordId) {
  return indexAll(fields, recordId, true);
}

bool FS_Table::buildIndex(const char16_t* indexName, const char16_t* fieldName) {
  int position = fields_.indexOf(fieldName);
  if (!isOpen() || position < 0 || !indexName) return false;
  std::unique_ptr<FS_Index> index(new FS_Index(indexName, directory_, fieldName, factory_));
  ++changes_;
  if (!index->createFile()) return false;
  FieldList record(fields_);
  Field* field = record.fieldAt(uint32_t(position));
  uint32_t id = 0;
  for (bool more = firstRecordId(&id); more; more = nextRecordId(&id)) {
    // A record that cannot be read (a damaged file) stays out of the index.
    if (!readRecord(id, record)) continue;
    if (!addIndexEntry(index.get(), *field, id, false)) return false;
  }
  indexes_.push_back(index.release());
  return true;
}

bool FS_Table::createIndex(const char16_t* indexName, const char16_t* fieldName) {
  if (!indexName || !fieldName || findIndexByName(indexName)) return false;
  if (!buildIndex(indexName, fieldName)) return false;
  return saveIndexCatalog(indexes_);
}

FS_Index* FS_Table::findIndexByName(const char16_t* indexName) const {
  for (FS_Index* index : indexes_)
    if (fieldNamesEqual(index->name(), indexName)) return index;
  return nullptr;
}

FS_Index* FS_Table::findIndexByField(const char16_t* fieldName) const {
  for (FS_Index* index : indexes_)
    if (fieldNamesEqual(index->fieldName(), fieldName)) return index;
  return nullptr;
}

// Follows a chain from node (already read: recordId and link) to the first id whose position
// entry is live. Links must point to ever older overflow nodes inside the file, so a damaged
// file with a cycle or a wild link ends the walk as damaged instead of looping or reading
// outside it.
WalkStep FS_Table::walkChain(FS_Index* index, uint32_t node, uint32_t recordId, uint32_t link,
                             uint32_t* outId, uint32_t* outNext) {
  uint32_t nodes = index->nodeCount();
  for (;;) {
    bool live = false;
    if (!positionIsLive(recordId, &live)) return WalkStep::Damaged;
    bool sound = link == INDEX_NONE || indexLinkIsSound(node, link, nodes);
    if (live) {
      *outId = recordId;
      *outNext = sound ? link : INDEX_BROKEN_LINK;
      return WalkStep::Found;
    }
    if (!sound) return WalkStep::Damaged;
    if (link == INDEX_NONE) return WalkStep::End;
    node = link;
    if (!index->readNode(node, &recordId, &link)) return WalkStep::Damaged;
  }
}

WalkStep FS_Table::firstInIndex(FS_Index* index, const char16_t* keyText, uint32_t* recordId,
                                uint32_t* next) {
  if (!isOpen() || !index || !keyText) return WalkStep::End;
  uint32_t bucket = indexBucketOf(keyText);
  uint32_t id = 0, link = 0;
  if (!index->readNode(bucket, &id, &link)) return WalkStep::Damaged;
  if (id == INDEX_NONE) return link == INDEX_NONE ? WalkStep::End : WalkStep::Damaged;
  return walkChain(index, bucket, id, link, recordId, next);
}

WalkStep FS_Table::nextInIndex(FS_Index* index, uint32_t* recordId, uint32_t* next) {
  if (!isOpen() || !index || *next == INDEX_NONE) return WalkStep::End;
  uint32_t node = *next;
  if (node < INDEX_BUCKETS || node >= index->nodeCount()) return WalkStep::Damaged;
  uint32_t id = 0, link = 0;
  if (!index->readNode(node, &id, &link)) return WalkStep::Damaged;
  return walkChain(index, node, id, link, recordId, next);
}

bool FS_Table::findFirstInIndex(FS_Index* index, const char16_t* keyText, uint32_t* recordId,
                                uint32_t* next) {
  return firstInIndex(index, keyText, recordId, next) == WalkStep::Found;
}

bool FS_Table::findNextInIndex(FS_Index* index, uint32_t* recordId, uint32_t* next) {
  return nextInIndex(index, recordId, next) == WalkStep::Found;
}

bool FS_Table::loadIndexCatalog(std::vector<FS_Index*>& list) {
  char16_t* path = catalogPath();
  if (!path) return false;
  AbstractMmFile* catalog = makeFile(path);
  zytm_free(path);
  if (!catalog) return false;
  if (catalog->open()) {
    std::u16string indexName, fieldName;
    for (;;) {
      uint8_t status[2];
      // A catalog cut inside an entry, or with a damaged length, ends with its last whole entry.
      if (!readExact(catalog, status, 2) || !readName(catalog, &indexName) || !readName(catalog, &fieldName))
        break;
      if (loadLE16(status) != CATALOG_ENTRY_IN_USE) continue;
      // The index file is D + name + ".idx": a name that leaves the directory is not followed.
      if (indexName.empty() || indexName.find_first_of(u"\\/:") != std::u16string::npos) continue;
      bool duplicate = false;
      for (FS_Index* open : list) duplicate = duplicate || fieldNamesEqual(open->name(), indexName.c_str());
      if (duplicate) continue;
      FS_Index* index = new FS_Index(indexName.c_str(), directory_, fieldName.c_str(), factory_);
      // An index file shorter than its bucket table cannot serve lookups or inserts.
      if (index->openFile() && index->nodeCount() >= INDEX_BUCKETS)
        list.push_back(index);
      else
        delete index;
    }
    catalog->close();
  }
  delete catalog;
  return true;
}

bool FS_Table::saveIndexCatalog(const std::vector<FS_Index*>& list) {
  char16_t* path = catalogPath();
  AbstractMmFile* catalog = makeFile(path);
  zytm_free(path);
  if (!catalog) return false;
  ++changes_;
  std::vector<uint8_t> bytes;
  for (const FS_Index* index : list) {
    appendLE(bytes, CATALOG_ENTRY_IN_USE, 2);
    putName(bytes, index->name());
    putName(bytes, index->fieldName());
  }
  bool ok = catalog->create() && writeAll(catalog, bytes.data(), bytes.size());
  ok = catalog->close() && ok;
  delete catalog;
  return ok;
}
