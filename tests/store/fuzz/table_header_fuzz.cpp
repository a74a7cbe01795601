// Fuzz target: the data file's header and schema (table_header.h) decoded from arbitrary bytes.
// A header that decodes is encoded again from its schema: the bytes must be the input's own
// descriptors (the codec reads nothing it would not write). Any crash, read outside the input or
// disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/table_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input in a buffer of its own size, so that a read past it is seen.
  std::vector<uint8_t> bytes(data, data + size);
  FieldList schema;
  TableCounts counts;
  uint32_t recordsStart = 0;
  HeaderDamage damage = decodeTableHeader(bytes.data(), bytes.size(), &schema, &counts, &recordsStart);
  TableCounts alone;
  if (decodeTableCounts(bytes.data(), bytes.size(), &alone) != (size >= 8)) __builtin_trap();
  if (damage != HeaderDamage::None) return 0;
  if (recordsStart > size || recordsStart < TABLE_HEADER_BYTES) __builtin_trap();
  if (alone.stored != counts.stored || alone.deleted != counts.deleted) __builtin_trap();
  std::vector<uint8_t> again;
  if (!encodeTableHeader(schema, &again) || again.size() != recordsStart) __builtin_trap();
  // The counts are written as 0 by the encoder; the rest must be the input's bytes.
  if (std::memcmp(again.data() + 8, bytes.data() + 8, recordsStart - 8) != 0) __builtin_trap();
  return 0;
}
