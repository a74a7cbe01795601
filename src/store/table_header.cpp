// The data file's header and schema: encoding and decoding with every check.
#include "store/table_header.h"

bool encodeTableHeader(const FieldList& schema, std::vector<uint8_t>* out) {
  if (schema.count() > FIELD_LIST_MAX_FIELDS) return false;
  std::vector<uint8_t> header;
  appendLE(header, 0, 4);  // storedCount
  appendLE(header, 0, 4);  // deletedCount
  appendLE(header, schema.count(), 4);
  for (uint32_t i = 0; i < schema.count(); ++i) {
    const Field* field = schema.fieldAt(i);
    appendLE(header, field->type(), 4);
    if (!appendStoredName(header, field->name())) return false;
  }
  out->insert(out->end(), header.begin(), header.end());
  return true;
}

bool decodeTableCounts(const uint8_t* bytes, size_t size, TableCounts* counts) {
  ByteReader in(bytes, size);
  return in.takeU32(&counts->stored) && in.takeU32(&counts->deleted);
}

HeaderDamage decodeTableHeader(const uint8_t* bytes, size_t size, FieldList* schema, TableCounts* counts,
                               uint32_t* recordsStart) {
  ByteReader in(bytes, size);
  uint32_t fieldCount = 0;
  if (!in.takeU32(&counts->stored) || !in.takeU32(&counts->deleted) || !in.takeU32(&fieldCount))
    return HeaderDamage::NoHeader;
  if (fieldCount > FIELD_LIST_MAX_FIELDS) return HeaderDamage::FieldCount;
  std::u16string name;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    uint32_t type = 0;
    if (!in.takeU32(&type)) return HeaderDamage::DescriptorCut;
    NameRead read = takeStoredName(in, &name);
    if (read == NameRead::Cut) return HeaderDamage::DescriptorCut;
    // addField refuses a type outside 1..6.
    if (read == NameRead::Damaged || !schema->addField(name.c_str(), type)) return HeaderDamage::Descriptor;
  }
  *recordsStart = uint32_t(in.offset());
  return HeaderDamage::None;
}
