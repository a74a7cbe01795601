// A table's open indexes: the catalog, and the entries of new records.
#include "store/table_indexes.h"

#include "store/index_catalog.h"
#include "store/table_files.h"
#include "store/table_io.h"

void TableIndexes::load(const TableFiles& files) {
  std::u16string path = files.catalogPath();
  std::unique_ptr<AbstractMmFile> catalog(files.makeFile(path.c_str()));
  if (!catalog || !catalog->open()) return;
  uint64_t size = 0;
  const uint8_t* bytes = catalog->mappedView(&size);
  std::vector<CatalogEntry> entries = decodeIndexCatalog(bytes, size_t(size));
  catalog->close();
  for (const CatalogEntry& entry : entries) {
    std::unique_ptr<FS_Index> index = FS_Index::open(files, entry.indexName.c_str(), entry.fieldName.c_str());
    if (index) list_.push_back(std::move(index));
  }
}

bool TableIndexes::save(TableFiles& files) const {
  std::u16string path = files.catalogPath();
  std::unique_ptr<AbstractMmFile> catalog(files.makeFile(path.c_str()));
  if (!catalog) return false;
  files.noteChange();
  std::vector<CatalogEntry> entries;
  for (const std::unique_ptr<FS_Index>& index : list_) entries.push_back({index->name(), index->fieldName()});
  std::vector<uint8_t> bytes;
  bool ok = encodeIndexCatalog(entries, &bytes) && catalog->create() &&
            writeAll(catalog.get(), bytes.data(), bytes.size());
  ok = catalog->close() && ok;
  return ok;
}

FS_Index* TableIndexes::byName(const char16_t* indexName) const {
  for (const std::unique_ptr<FS_Index>& index : list_)
    if (fieldNamesEqual(index->name(), indexName)) return index.get();
  return nullptr;
}

FS_Index* TableIndexes::byField(const char16_t* fieldName) const {
  for (const std::unique_ptr<FS_Index>& index : list_)
    if (fieldNamesEqual(index->fieldName(), fieldName)) return index.get();
  return nullptr;
}

namespace {

// Whether the field at position is the first one of fields that is named name.
bool firstNamedAt(const FieldList& fields, uint32_t position, const char16_t* name) {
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
Field* indexedField(const FieldList& fields, FS_Index& index) {
  const char16_t* name = index.fieldName();
  if (firstNamedAt(fields, index.fieldPositionHint(), name)) return fields.fieldAt(index.fieldPositionHint());
  int position = fields.indexOf(name);
  if (position < 0) return nullptr;
  index.setFieldPositionHint(uint32_t(position));
  return fields.fieldAt(uint32_t(position));
}

}  // namespace

bool TableIndexes::addRecord(const FieldList& fields, uint32_t recordId, bool unlessPresent) {
  for (const std::unique_ptr<FS_Index>& index : list_) {
    Field* field = indexedField(fields, *index);
    if (!field || !index->addEntryFor(*field, recordId, unlessPresent)) return false;
  }
  return true;
}
