// The layout of a table's files, named once: the data file's header, position entries, the
// catalog's status word and the size limits that every reader and writer keeps to. The limits of
// a record's fields (at most FIELD_LIST_MAX_FIELDS fields, text values of at most
// STORED_TEXT_MAX_BYTES UTF-8 bytes) belong to the field library (field/field_list.h,
// field/stored_form.h).
#pragma once

#include <cstdint>

// Data file header: three u32 words at these offsets; the field descriptors follow it.
constexpr uint32_t HEADER_STORED_COUNT = 0;   // live records
constexpr uint32_t HEADER_DELETED_COUNT = 4;  // records deleted since the file was created
constexpr uint32_t HEADER_FIELD_COUNT = 8;    // field descriptors that follow
constexpr uint32_t TABLE_HEADER_BYTES = 12;   // bytes before the first field descriptor
// One u32 position entry per record id, entry i at offset i x POSITION_ENTRY_BYTES.
constexpr uint32_t POSITION_ENTRY_BYTES = 4;
// Every file of a table stays below 2 GiB, so offsets fit 31 bits and the highest record id is
// the one whose position entry still lies below that size.
constexpr uint32_t TABLE_FILE_MAX_OFFSET = 0x7FFFFFFF;
constexpr uint32_t TABLE_MAX_RECORD_ID = TABLE_FILE_MAX_OFFSET / POSITION_ENTRY_BYTES;
// Status word of a catalog entry in use (the letter n).
constexpr uint16_t CATALOG_ENTRY_IN_USE = 0x006E;
// Longest name kept in a descriptor or catalog entry, in bytes (paths are at most 260 units).
constexpr uint32_t STORED_NAME_MAX_BYTES = 2 * 1024;
