// The position file, D N ".pxx": one u32 entry per record id and no header. Entry i, at offset
// 4 i, is the data-file offset of the record whose id is i, or 0 once that record is deleted
// (offset 0 holds the header, so it never starts a record). A new record's id is the number of
// entries before it; ids are not reused until a compaction renumbers the records.
//
// The one codec of the position file: the table, its read-only view and the read-only reader
// all read entries and check the file through these functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"
#include "store/table_header.h"
#include "store/table_layout.h"

constexpr uint32_t POSITION_ENTRY_BYTES = 4;
// The highest record id whose entry still lies below the 2 GiB limit of a table's files.
constexpr uint32_t TABLE_MAX_RECORD_ID = TABLE_FILE_MAX_OFFSET / POSITION_ENTRY_BYTES;

// Entries in a position file of size bytes (a cut entry at the end is not one), at most
// TABLE_MAX_RECORD_ID + 1.
inline uint32_t positionEntryCount(uint64_t size) {
  uint64_t entries = size / POSITION_ENTRY_BYTES;
  return uint32_t(entries > uint64_t(TABLE_MAX_RECORD_ID) + 1 ? uint64_t(TABLE_MAX_RECORD_ID) + 1 : entries);
}

// Entry id of the file in bytes[0..size) into *offset; false when the file holds no such entry.
inline bool positionEntryAt(const uint8_t* bytes, uint64_t size, uint32_t id, uint32_t* offset) {
  if (bytes == nullptr || id >= positionEntryCount(size)) return false;
  *offset = loadLE32(bytes + size_t(id) * POSITION_ENTRY_BYTES);
  return true;
}

// The first live (non-zero) entry at or above id start: its id and offset. False when there is
// none.
inline bool firstLivePosition(const uint8_t* bytes, uint64_t size, uint32_t start, uint32_t* id,
                              uint32_t* offset) {
  uint32_t entries = positionEntryCount(size);
  if (bytes == nullptr) return false;
  for (uint32_t i = start; i < entries; ++i) {
    uint32_t entry = loadLE32(bytes + size_t(i) * POSITION_ENTRY_BYTES);
    if (entry != 0) {
      *id = i;
      *offset = entry;
      return true;
    }
  }
  return false;
}

// The bytes of an entry holding offset.
inline void encodePositionEntry(uint32_t offset, uint8_t out[POSITION_ENTRY_BYTES]) {
  storeLE32(out, offset);
}

// What is wrong with a position file, judged with the data file it belongs to.
enum class PositionDamage {
  None,
  CutInsideEntry,  // the size is no multiple of POSITION_ENTRY_BYTES
  FewerEntries,    // fewer entries than the header's stored and deleted records (every record
                   // ever inserted keeps its entry)
  OutsideRecords,  // a live entry inside the header or at or past the data file's end
  CountMismatch    // the header's stored count and the live entries differ by more than one
};

// Checks the position file in bytes[0..size) against the data file's header counts, the offset
// where its records start and its size, in one pass over the entries. A process that ends between
// the writes of an insert (its entry, then the count) or of a delete (the entry cleared, then the
// counts) leaves one live entry more or fewer than counted; a larger difference is damage.
PositionDamage checkPositionEntries(const uint8_t* bytes, uint64_t size, TableCounts counts,
                                    uint32_t recordsStart, uint64_t dataSize);

// Whether a live entry's offset lies inside the records of a data file of dataSize bytes.
inline bool positionInsideRecords(uint32_t offset, uint32_t recordsStart, uint64_t dataSize) {
  return offset >= recordsStart && offset < dataSize;
}
