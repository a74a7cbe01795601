// The stored form of names: length-prefixed UTF-16LE.
#include "store/stored_name.h"

#include "base/text_basic.h"

bool nameHasStoredForm(const char16_t* name) {
  return name != nullptr && textLength(name) * 2 <= STORED_NAME_MAX_BYTES;
}

bool appendStoredName(std::vector<uint8_t>& out, const char16_t* name) {
  if (!nameHasStoredForm(name)) return false;
  size_t units = textLength(name);
  appendLE(out, uint32_t(units * 2), 4);
  for (size_t i = 0; i < units; ++i) appendLE(out, name[i], 2);
  return true;
}

NameRead takeStoredName(ByteReader& in, std::u16string* name) {
  uint32_t bytes = 0;
  if (!in.takeU32(&bytes)) return NameRead::Cut;
  const uint8_t* units = nullptr;
  if ((bytes & 1) != 0 || bytes > STORED_NAME_MAX_BYTES || !in.takeBytes(bytes, &units))
    return NameRead::Damaged;
  name->resize(bytes / 2);
  for (uint32_t i = 0; i < bytes / 2; ++i) {
    char16_t unit = char16_t(loadLE16(units + 2 * i));
    // A zero unit would cut the name short in memory.
    if (unit == 0) return NameRead::Damaged;
    (*name)[i] = unit;
  }
  return NameRead::Ok;
}
