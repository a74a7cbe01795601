// The position file's check of the whole file against its data file.
#include "store/position_entries.h"

PositionDamage checkPositionEntries(const uint8_t* bytes, uint64_t size, TableCounts counts,
                                    uint32_t recordsStart, uint64_t dataSize) {
  if (size % POSITION_ENTRY_BYTES != 0) return PositionDamage::CutInsideEntry;
  if (size / POSITION_ENTRY_BYTES < uint64_t(counts.stored) + counts.deleted)
    return PositionDamage::FewerEntries;
  if (dataSize < recordsStart) return PositionDamage::OutsideRecords;
  // One pass without branches, which the compiler turns into vector code: an entry lies outside
  // the records when its distance from the first record (in 64 bits, wrapping far beyond any span
  // below it) is past their span.
  uint64_t span = dataSize - recordsStart;
  uint64_t live = 0;
  uint32_t outside = 0;
  size_t count = bytes ? size_t(size / POSITION_ENTRY_BYTES) : 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t offset = loadLE32(bytes + i * POSITION_ENTRY_BYTES);
    uint32_t used = offset != 0 ? 1u : 0u;
    live += used;
    outside |= used & (uint64_t(offset) - recordsStart >= span ? 1u : 0u);
  }
  if (outside) return PositionDamage::OutsideRecords;
  uint64_t counted = counts.stored;
  if (live > counted + 1 || counted > live + 1) return PositionDamage::CountMismatch;
  return PositionDamage::None;
}
