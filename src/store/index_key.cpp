// Index keys: the key of a field's value and the key test of a stored value.
#include "store/index_key.h"

#include "base/text_utils.h"
#include "host/zytm.h"
#include "platform/name_rules.h"

bool fieldIndexKey(const Field& field, char16_t* buffer, size_t units, char16_t** key) {
  switch (field.type()) {
    case FIELD_INT8:
    case FIELD_INT16:
    case FIELD_INT32:
    case FIELD_INT64:
      *key = formatUInt32(uint32_t(uint64_t(field.getInt64())), buffer);
      return true;
    case FIELD_TEXT: {
      const char16_t* text = field.getText();
      if (!text) text = u"";
      size_t length = field.getTextLength();
      char16_t* target = buffer;
      if (length >= units) {
        target = static_cast<char16_t*>(zytm_malloc((length + 1) * sizeof(char16_t)));
        if (!target) return false;
      }
      foldName(systemNameFold(), text, length, target);
      *key = target;
      return true;
    }
    default:
      return false;
  }
}

namespace {

// Units decoded on the stack when a stored text is compared with a key.
constexpr size_t FILTER_STACK_UNITS = 256;

// True when a stored text (units, as the record's decoding gives them) has the upper-cased key
// text key. Index keys and the criteria's comparisons without case fold with the same mapping
// (the system's fold, unit by unit), so a text of another length, or one whose folded units
// differ from the key's, can equal the key's text in no comparison of the criteria.
bool textMayHaveKey(const char16_t* units, size_t count, const char16_t* key, size_t keyLength) {
  if (count != keyLength) return false;
  NameRule fold = systemNameFold();
  for (size_t i = 0; i < count; ++i)
    if (fold.fold(units[i]) != key[i]) return false;
  return true;
}

// The 32-bit value whose key text (its decimal digits, without leading zeros) key is; false
// when key is no such text, so that no integer has it.
bool keyNumber(const char16_t* key, size_t length, uint32_t* number) {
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

}  // namespace

IndexKeyProbe indexKeyProbe(const char16_t* key, size_t length) {
  IndexKeyProbe probe;
  probe.text = key;
  probe.length = length;
  probe.numeric = key != nullptr && keyNumber(key, length, &probe.number);
  return probe;
}

bool storedTextMayHaveKey(const uint8_t* utf8, uint32_t utf8Length, const IndexKeyProbe& key,
                          std::vector<char16_t>& scratch) {
  // A text of L bytes decodes to at most L units; one unit more than the key is enough to tell.
  if (key.length > utf8Length) return false;
  char16_t stack[FILTER_STACK_UNITS];
  char16_t* units = stack;
  if (key.length + 2 > FILTER_STACK_UNITS) {
    if (scratch.size() < key.length + 2) scratch.resize(key.length + 2);
    units = scratch.data();
  }
  size_t count = fromUtf8(utf8, utf8Length, units, key.length + 2);
  return textMayHaveKey(units, count, key.text, key.length);
}
