// The key filter of index walks: a candidate that merely shares the key's hash bucket is told
// apart by its stored key field alone, before its record is decoded or its criteria evaluated.
#include "base/text_utils.h"
#include "store/fs_table.h"

// Units decoded on the stack when a stored text is compared with a key.
static constexpr size_t FILTER_STACK_UNITS = 256;

// True when a stored text (units, as the record's decoding gives them) has the upper-cased key
// text key. Index keys and comparisons fold case with the same fixed mapping (upperUnit and
// lowerUnit, the letters A to Z only), so a text of another length, or one whose upper-cased
// units differ from the key's, can equal the key's text in no comparison of the criteria.
static bool textMayHaveKey(const char16_t* units, size_t count, const char16_t* key, size_t keyLength) {
  if (count != keyLength) return false;
  for (size_t i = 0; i < count; ++i)
    if (upperUnit(units[i]) != key[i]) return false;
  return true;
}

// The 32-bit value whose key text (its decimal digits, without leading zeros) key is; false
// when key is no such text, so that no integer has it.
static bool keyNumber(const char16_t* key, size_t length, uint32_t* number) {
  if (length == 0 || length > 10 || (key[0] == u'0' && length > 1)) return false;
  uint64_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (key[i] < u'0' || key[i] > u'9') return false;
    value = value * 10 + uint64_t(key[i] - u'0');
  }
  if (value > 0xFFFFFFFFu) return false;
  *number = uint32_t(value);
  return true;
}

// True when an integer's key text (the decimal digits of its low 32 bits) is key.
static bool numberMayHaveKey(uint64_t number, const char16_t* key, size_t length) {
  uint32_t wanted = 0;
  return keyNumber(key, length, &wanted) && uint32_t(number) == wanted;
}

bool FS_Table::recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const char16_t* keyText, size_t keyLength) {
  uint32_t offset = 0;
  if (!isOpen() || !keyText) return true;
  if (id == knownLiveId_)
    offset = knownOffset_;
  else if (!readPosition(id, &offset) || offset == 0)
    return true;
  uint64_t size = 0;
  const uint8_t* bytes = dataFile_->mappedView(&size);
  if (!bytes || offset >= size) return true;
  StoredValue value;
  // A damaged record is left to the read that follows, which reports it.
  if (readStoredValue(bytes + offset, size_t(size - offset), fields_, compressed(), fieldIndex, &value) !=
      DecodeResult::Ok)
    return true;
  if (value.type != FIELD_TEXT) return numberMayHaveKey(value.number, keyText, keyLength);
  // A text of L bytes decodes to at most L units; one unit more than the key is enough to tell.
  if (keyLength > value.utf8Length) return false;
  char16_t stack[FILTER_STACK_UNITS];
  char16_t* units = stack;
  if (keyLength + 2 > FILTER_STACK_UNITS) {
    if (scratch_.text.size() < keyLength + 2) scratch_.text.resize(keyLength + 2);
    units = scratch_.text.data();
  }
  size_t count = fromUtf8(value.utf8, value.utf8Length, units, keyLength + 2);
  return textMayHaveKey(units, count, keyText, keyLength);
}
