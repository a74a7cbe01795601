// The index catalog's entries: encoding and decoding with every check.
#include "store/index_catalog.h"

#include "store/stored_name.h"

// Turns pairs of index and field names into one run of bytes and back; the decoder puts each
// in-use entry's index name through the name test before listing it.
bool indexNameStaysInDirectory(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos;
}

bool encodeIndexCatalog(const std::vector<CatalogEntry>& entries, std::vector<uint8_t>* out) {
  // Built apart from *out, so a name that fails halfway leaves the caller's bytes untouched.
  std::vector<uint8_t> bytes;
  for (const CatalogEntry& entry : entries) {
    appendLE(bytes, CATALOG_ENTRY_IN_USE, 2);
    if (!appendStoredName(bytes, entry.indexName.c_str()) ||
        !appendStoredName(bytes, entry.fieldName.c_str()))
      return false;
  }
  out->insert(out->end(), bytes.begin(), bytes.end());
  return true;
}

std::vector<CatalogEntry> decodeIndexCatalog(const uint8_t* bytes, size_t size) {
  std::vector<CatalogEntry> entries;
  ByteReader in(bytes, size);
  CatalogEntry entry;
  for (;;) {
    uint16_t status = 0;
    // Both names are taken before the status is judged: an entry carries no total length, so only
    // reading through it reaches the next.
    if (!in.takeU16(&status) || takeStoredName(in, &entry.indexName) != NameRead::Ok ||
        takeStoredName(in, &entry.fieldName) != NameRead::Ok)
      break;
    if (status != CATALOG_ENTRY_IN_USE || !indexNameStaysInDirectory(entry.indexName)) continue;
    bool listed = false;
    // The first listed entry wins; one passed over above does not block a later entry of the same
    // name.
    for (const CatalogEntry& earlier : entries) listed = listed || earlier.indexName == entry.indexName;
    if (!listed) entries.push_back(entry);
  }
  return entries;
}
