// The key filter of index scans: a candidate that merely shares the key's hash bucket is told
// apart by its stored key field alone, before its record is decoded or its criteria evaluated.
#include "store/fs_table.h"

bool FS_Table::recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const char16_t* keyText, size_t keyLength) {
  return recordMayHaveKey(id, fieldIndex, indexKeyProbe(keyText, keyLength));
}

bool FS_Table::recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const IndexKeyProbe& key) {
  uint32_t offset = 0;
  const uint8_t* bytes = nullptr;
  size_t available = 0;
  if (!key.text || !liveOffset(id, &offset) || !data_->recordBytes(offset, &bytes, &available)) return true;
  StoredValue value;
  // A damaged record is left to the read that follows, which reports it.
  if (readStoredValue(bytes, available, fields_, compressed(), fieldIndex, &value) != DecodeResult::Ok)
    return true;
  return storedValueMayHaveKey(value, key, scratch_.text);
}
