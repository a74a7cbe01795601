// The index catalog of a table, D N "_idx.dat": its entries one after another, without header.
//
//   size  field
//   2     status      u16: CATALOG_ENTRY_IN_USE (0x006E, the letter n) for an index in use; an
//                     entry with another status is read past
//   ...   index name  stored form (stored_name.h); the index's file is D + name + ".idx"
//   ...   field name  stored form; the field of the table's schema that the index covers
//
// The one codec of the catalog: the table writes it when an index is made and reads it when the
// table is opened or its files are removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t CATALOG_ENTRY_IN_USE = 0x006E;

struct CatalogEntry {
  std::u16string indexName;
  std::u16string fieldName;
};

// Appends an in-use entry for every index, in order. False, appending nothing, when a name has
// no stored form (stored_name.h).
bool encodeIndexCatalog(const std::vector<CatalogEntry>& entries, std::vector<uint8_t>* out);

// The entries in use of the catalog in bytes[0..size), in order. A catalog cut inside an entry,
// or with a damaged name, ends with its last whole entry. Passed over: entries with another
// status, an index name that is empty or would leave the table's directory (a '\', '/' or ':'),
// and an index name already listed.
std::vector<CatalogEntry> decodeIndexCatalog(const uint8_t* bytes, size_t size);

// Whether an index name stays inside the table's directory as a file name: not empty, without
// '\', '/' or ':'.
bool indexNameStaysInDirectory(const std::u16string& name);
