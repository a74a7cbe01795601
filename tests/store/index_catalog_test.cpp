// The index catalog's codec: the entries it reads back, those it passes over, and where a damaged
// catalog ends.
#include "store/index_catalog.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/little_endian.h"

namespace {

void appendEntry(std::vector<uint8_t>& out, uint16_t status, const std::u16string& index,
                 const std::u16string& field) {
  appendLE(out, status, 2);
  for (const std::u16string* name : {&index, &field}) {
    appendLE(out, name->size() * 2, 4);
    for (char16_t unit : *name) appendLE(out, unit, 2);
  }
}

std::vector<std::u16string> indexNames(const std::vector<uint8_t>& bytes) {
  std::vector<std::u16string> names;
  for (const CatalogEntry& entry : decodeIndexCatalog(bytes.data(), bytes.size()))
    names.push_back(entry.indexName + u"/" + entry.fieldName);
  return names;
}

TEST(IndexCatalog, EncodesEntriesAndDecodesThemBack) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(encodeIndexCatalog({{u"t_ID", u"ID"}, {u"t_NAME", u"NAME"}}, &bytes));
  std::vector<uint8_t> expected;
  appendEntry(expected, 0x006E, u"t_ID", u"ID");
  appendEntry(expected, 0x006E, u"t_NAME", u"NAME");
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(indexNames(bytes), (std::vector<std::u16string>{u"t_ID/ID", u"t_NAME/NAME"}));
  // A name that a catalog could not hold is not written.
  std::vector<uint8_t> untouched;
  EXPECT_FALSE(encodeIndexCatalog({{std::u16string(1025, u'n'), u"ID"}}, &untouched));
  EXPECT_TRUE(untouched.empty());
}

TEST(IndexCatalog, PassesOverEntriesItCannotUseAndEndsAtDamage) {
  // After the entry under test comes t_B: read when that entry is passed over, lost when it ends
  // the catalog. A cut entry is the catalog's last, as a process stopped while writing it leaves.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> add;
    std::vector<std::u16string> expected;
    bool last = false;
  };
  const Case cases[] = {
      {"not in use",
       [](std::vector<uint8_t>& b) { appendEntry(b, 0x0064, u"t_X", u"X"); },
       {u"t_A/A", u"t_B/B"}},
      {"empty index name",
       [](std::vector<uint8_t>& b) { appendEntry(b, 0x006E, u"", u"X"); },
       {u"t_A/A", u"t_B/B"}},
      {"name leaving the directory",
       [](std::vector<uint8_t>& b) {
         appendEntry(b, 0x006E, u"..\\t_X", u"X");
         appendEntry(b, 0x006E, u"d/t_X", u"X");
         appendEntry(b, 0x006E, u"C:t_X", u"X");
       },
       {u"t_A/A", u"t_B/B"}},
      {"repeated name",
       [](std::vector<uint8_t>& b) { appendEntry(b, 0x006E, u"t_A", u"B"); },
       {u"t_A/A", u"t_B/B"}},
      {"cut inside a status", [](std::vector<uint8_t>& b) { b.push_back(0x6E); }, {u"t_A/A"}, true},
      {"cut inside a field name",
       [](std::vector<uint8_t>& b) {
         appendEntry(b, 0x006E, u"t_X", u"X");
         b.pop_back();
       },
       {u"t_A/A"},
       true},
      {"zero unit in a name",
       [](std::vector<uint8_t>& b) { appendEntry(b, 0x006E, std::u16string(u"t\0X", 3), u"X"); },
       {u"t_A/A"}},
      {"odd name length",
       [](std::vector<uint8_t>& b) {
         appendLE(b, 0x006E, 2);
         appendLE(b, 3, 4);
         b.insert(b.end(), {'a', 0, 'b'});
       },
       {u"t_A/A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes;
    appendEntry(bytes, 0x006E, u"t_A", u"A");
    c.add(bytes);
    if (!c.last) appendEntry(bytes, 0x006E, u"t_B", u"B");
    EXPECT_EQ(indexNames(bytes), c.expected);
  }
  EXPECT_TRUE(decodeIndexCatalog(nullptr, 0).empty());
}

}  // namespace
