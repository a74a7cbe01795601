// The data file's header and schema codec: the bytes it writes and every kind of damage it tells.
#include "store/table_header.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/little_endian.h"
#include "store_test_util.h"

namespace {

// A header with the descriptors (type, name) given, counts 3 and 1.
std::vector<uint8_t> headerOf(const std::vector<std::pair<uint32_t, std::u16string>>& fields) {
  std::vector<uint8_t> out;
  appendLE(out, 3, 4);
  appendLE(out, 1, 4);
  appendLE(out, fields.size(), 4);
  for (const auto& field : fields) {
    appendLE(out, field.first, 4);
    appendLE(out, field.second.size() * 2, 4);
    for (char16_t unit : field.second) appendLE(out, unit, 2);
  }
  return out;
}

TEST(TableHeader, EncodesTheSchemaAndDecodesItBack) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encodeTableHeader(directorySchema(), &bytes));
  ASSERT_EQ(bytes.size(), 138u);  // 12 + 8 x 5 + 2 x (2 + 8 + 13 + 8 + 12)
  std::vector<uint8_t> expected =
      headerOf({{3, u"ID"}, {5, u"PATHNAME"}, {5, u"SHORTPATHNAME"}, {3, u"PARENTID"}, {3, u"CREATIONTIME"}});
  storeLE32(expected.data(), 0);  // a new table counts nothing
  storeLE32(expected.data() + 4, 0);
  EXPECT_EQ(bytes, expected);
  bytes.push_back(0x55);  // a record's first byte: not part of the header
  FieldList schema;
  TableCounts counts;
  uint32_t recordsStart = 0;
  ASSERT_EQ(decodeTableHeader(bytes.data(), bytes.size(), &schema, &counts, &recordsStart),
            HeaderDamage::None);
  EXPECT_EQ(recordsStart, 138u);
  ASSERT_EQ(schema.count(), 5u);
  EXPECT_EQ(std::u16string(schema.fieldAt(2)->name()), u"SHORTPATHNAME");
  EXPECT_EQ(schema.fieldAt(3)->type(), FIELD_INT32);
}

TEST(TableHeader, TellsEachKindOfDamage) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    HeaderDamage expected;
  };
  const std::vector<uint8_t> sound = headerOf({{3, u"ID"}, {5, u"NAME"}});
  const Case cases[] = {
      {"sound", [](std::vector<uint8_t>&) {}, HeaderDamage::None},
      {"no fields", [](std::vector<uint8_t>& b) { b = headerOf({}); }, HeaderDamage::None},
      {"eleven bytes", [](std::vector<uint8_t>& b) { b.resize(11); }, HeaderDamage::NoHeader},
      {"257 fields", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 8, 257); }, HeaderDamage::FieldCount},
      {"cut inside a type", [](std::vector<uint8_t>& b) { b.resize(12 + 8 + 4 + 2); },
       HeaderDamage::DescriptorCut},
      {"cut inside a name length", [](std::vector<uint8_t>& b) { b.resize(12 + 8 + 4 + 4 + 2); },
       HeaderDamage::DescriptorCut},
      {"name cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }, HeaderDamage::Descriptor},
      {"odd name length", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 16, 3); },
       HeaderDamage::Descriptor},
      {"name above 2048 bytes", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 16, 2050); },
       HeaderDamage::Descriptor},
      {"zero unit in a name", [](std::vector<uint8_t>& b) { b[20] = 0; }, HeaderDamage::Descriptor},
      {"type 0", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 12, 0); }, HeaderDamage::Descriptor},
      {"type 7", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 12, 7); }, HeaderDamage::Descriptor},
      {"type 6 (hex) has a descriptor", [](std::vector<uint8_t>& b) { storeLE32(b.data() + 12, 6); },
       HeaderDamage::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = sound;
    c.damage(bytes);
    FieldList schema;
    TableCounts counts;
    uint32_t recordsStart = 0;
    EXPECT_EQ(decodeTableHeader(bytes.data(), bytes.size(), &schema, &counts, &recordsStart), c.expected);
  }
  TableCounts counts;
  EXPECT_TRUE(decodeTableCounts(sound.data(), 8, &counts));
  EXPECT_EQ(counts.stored, 3u);
  EXPECT_EQ(counts.deleted, 1u);
  EXPECT_FALSE(decodeTableCounts(sound.data(), 7, &counts));
}

}  // namespace
