// The data file's header and schema, D N ".dat" from offset 0 (all numbers little-endian):
//
//   offset  size  field
//   0       4     storedCount   live records
//   4       4     deletedCount  records deleted since the file was created
//   8       4     fieldCount    field descriptors that follow, at most FIELD_LIST_MAX_FIELDS
//   12      ...   descriptors   fieldCount times: the type code (u32, 1..6), then the field's
//                               name in its stored form (stored_name.h)
//   ...           records       each where the file ended when it was inserted (stored_form.h);
//                               the first one right after the last descriptor
//
// There is no signature and no version. This is the one codec of the header: the table, its
// compaction and the read-only reader all write and read it through these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "record/field_list.h"
#include "store/stored_name.h"

constexpr uint32_t HEADER_STORED_COUNT = 0;
constexpr uint32_t HEADER_DELETED_COUNT = 4;
constexpr uint32_t HEADER_FIELD_COUNT = 8;
// Bytes before the first field descriptor.
constexpr uint32_t TABLE_HEADER_BYTES = 12;
// The longest header with its descriptors: what a reader that cannot map the file reads first.
constexpr size_t TABLE_HEADER_MAX_BYTES =
    TABLE_HEADER_BYTES + size_t(FIELD_LIST_MAX_FIELDS) * (4 + 4 + STORED_NAME_MAX_BYTES);

// The header's two record counts.
struct TableCounts {
  uint32_t stored = 0;
  uint32_t deleted = 0;
};

// Appends the header of a new, empty table with schema (both counts 0). False, appending nothing,
// when the schema has more than FIELD_LIST_MAX_FIELDS fields or a name without stored form.
bool encodeTableHeader(const FieldList& schema, std::vector<uint8_t>* out);

// What is wrong with a header, if anything.
enum class HeaderDamage {
  None,
  NoHeader,       // fewer than TABLE_HEADER_BYTES bytes
  FieldCount,     // more than FIELD_LIST_MAX_FIELDS fields
  DescriptorCut,  // the bytes end inside a descriptor's type code or name length
  Descriptor      // a type code outside 1..6, or a name without stored form
};

// Reads the header in bytes[0..size) (the data file from its start, or as much of it as
// TABLE_HEADER_MAX_BYTES): the counts, the schema appended to *schema (which the caller gives
// empty) and *recordsStart, the offset right after the last descriptor. On damage *schema may
// hold the fields read before it.
HeaderDamage decodeTableHeader(const uint8_t* bytes, size_t size, FieldList* schema, TableCounts* counts,
                               uint32_t* recordsStart);

// The counts alone; false when the bytes hold no header.
bool decodeTableCounts(const uint8_t* bytes, size_t size, TableCounts* counts);
