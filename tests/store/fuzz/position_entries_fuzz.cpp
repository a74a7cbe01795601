// Fuzz target: the position file's codec (position_entries.h) over arbitrary entries, checked
// against the data file's counts and size taken from the input's first 16 bytes. A file that the
// check passes must hold what the check promises (every live entry inside the records, the live
// entries within one of the stored count), and the walk to live entries must find exactly the
// non-zero entries in order. Any crash, read outside the input or disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"
#include "store/position_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  TableCounts counts;
  counts.stored = loadLE32(data);
  counts.deleted = loadLE32(data + 4);
  uint32_t recordsStart = loadLE32(data + 8);
  uint64_t dataSize = loadLE32(data + 12);
  std::vector<uint8_t> entries(data + 16, data + size);
  PositionDamage damage =
      checkPositionEntries(entries.data(), entries.size(), counts, recordsStart, dataSize);
  uint64_t live = 0;
  bool inside = true;
  uint32_t count = positionEntryCount(entries.size());
  for (uint32_t id = 0; id < count; ++id) {
    uint32_t offset = 0;
    if (!positionEntryAt(entries.data(), entries.size(), id, &offset)) __builtin_trap();
    if (offset == 0) continue;
    ++live;
    inside = inside && positionInsideRecords(offset, recordsStart, dataSize);
  }
  uint32_t beyond = 0;
  if (positionEntryAt(entries.data(), entries.size(), count, &beyond)) __builtin_trap();
  if (damage == PositionDamage::None) {
    if (entries.size() % POSITION_ENTRY_BYTES != 0 || !inside) __builtin_trap();
    if (live > uint64_t(counts.stored) + 1 || counts.stored > live + 1) __builtin_trap();
    if (count < uint64_t(counts.stored) + counts.deleted) __builtin_trap();
  }
  // The walk meets every live entry once, in id order.
  uint64_t walked = 0;
  uint32_t id = 0, offset = 0;
  for (bool more = firstLivePosition(entries.data(), entries.size(), 0, &id, &offset); more;
       more = id + 1 < count && firstLivePosition(entries.data(), entries.size(), id + 1, &id, &offset)) {
    uint32_t direct = 0;
    if (!positionEntryAt(entries.data(), entries.size(), id, &direct) || direct != offset || offset == 0)
      __builtin_trap();
    ++walked;
  }
  if (walked != live) __builtin_trap();
  return 0;
}
