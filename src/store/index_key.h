// The key form of an index: the text that a field's value is indexed under and that a lookup
// asks for, reduced to a bucket by indexBucketOf (index_node.h).
//
//   field type               key text
//   INT8, INT16              the value's decimal digits
//   INT32                    the decimal digits of the value taken as unsigned 32-bit
//   INT64                    the decimal digits of the value's low 32 bits, unsigned
//   TEXT                     the text folded unit by unit by the system's fold (platform/
//                            name_rules.h: its upper-case mapping over all of Unicode), so that
//                            the index ignores letter case as the volumes that fold it do
//   HEX                      none (no such field is indexed)
//
// Every writer of index entries and every lookup derives its key here, and the key filter of
// index scans tells from a stored value alone whether it can have a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "record/field.h"
#include "record/stored_form.h"

// Key texts shorter than this are made on the stack.
constexpr size_t INDEX_KEY_STACK_UNITS = 256;

// The key text of field's value into *key: buffer (units >= INDEX_KEY_STACK_UNITS) or, for a
// longer text, a zytm_malloc block that the caller releases. False for a field without a key
// (hex) or when memory runs out.
bool fieldIndexKey(const Field& field, char16_t* buffer, size_t units, char16_t** key);

// A key text (key form) made ready for testing stored values against it, once for all the
// candidates of a lookup.
struct IndexKeyProbe {
  const char16_t* text = nullptr;
  size_t length = 0;
  // Whether the key is the key text of an integer (its decimal digits without leading zeros,
  // at most 32 bits), and of which: no integer has any other key.
  bool numeric = false;
  uint32_t number = 0;
};
// The probe of key (length units), which must outlive it.
IndexKeyProbe indexKeyProbe(const char16_t* key, size_t length);

// Whether a text's stored UTF-8 bytes may have the probe's key.
bool storedTextMayHaveKey(const uint8_t* utf8, uint32_t utf8Length, const IndexKeyProbe& key,
                          std::vector<char16_t>& scratch);

// Whether a stored value (record/stored_form.h) may have the probe's key: false only when it
// certainly has another key, an integer whose key digits differ or a text whose upper-cased units
// are not the key's. scratch holds decoded text for long keys.
inline bool storedValueMayHaveKey(const StoredValue& value, const IndexKeyProbe& key,
                                  std::vector<char16_t>& scratch) {
  // An integer's key text is the decimal digits of its low 32 bits.
  if (value.type != FIELD_TEXT) return key.numeric && uint32_t(value.number) == key.number;
  return storedTextMayHaveKey(value.utf8, value.utf8Length, key, scratch);
}
