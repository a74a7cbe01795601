// PathItem: ownership of its copies, equality with and without texts, ordering without flags.
#include "paths/path_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(PathItem, DefaultAndConstructed) {
  PathItem empty;
  EXPECT_EQ(nullptr, empty.text());
  EXPECT_FALSE(empty.flag());

  char16_t source[] = u"C:\\dir";
  PathItem item(source, true);
  ASSERT_NE(nullptr, item.text());
  EXPECT_NE(source, item.text());  // an own copy
  // Changing the caller's buffer after construction must not reach the item.
  source[0] = u'D';
  EXPECT_EQ(std::u16string(u"C:\\dir"), item.text());
  EXPECT_TRUE(item.flag());

  // A null text stays null rather than becoming an empty text, and the flag is stored all the
  // same.
  PathItem nullText(nullptr, true);
  EXPECT_EQ(nullptr, nullText.text());
  EXPECT_TRUE(nullText.flag());
}

TEST(PathItem, CopiesAreDeep) {
  PathItem original(u"C:\\a", true);
  PathItem copy(original);
  EXPECT_NE(original.text(), copy.text());
  EXPECT_EQ(original, copy);

  // The target already owns a longer text, so no tail of the old one may remain after the
  // assignment.
  PathItem assigned(u"something much longer than the original", false);
  assigned = original;
  EXPECT_NE(original.text(), assigned.text());
  EXPECT_EQ(std::u16string(u"C:\\a"), assigned.text());
  EXPECT_TRUE(assigned.flag());

  assigned = PathItem();
  EXPECT_EQ(nullptr, assigned.text());
  EXPECT_FALSE(assigned.flag());

  // Source and target are one object here. An assignment that released its own text before copying
  // it would lose the text.
  PathItem& self = original;
  original = self;
  EXPECT_EQ(std::u16string(u"C:\\a"), original.text());

  // Items in a container survive reallocation with their own texts.
  std::vector<PathItem> items;
  // No capacity is reserved, so the vector has to reallocate on the way to 50 items. Odd indexes
  // hold "odd", which makes the last item, 49, an odd one.
  for (int i = 0; i < 50; ++i) items.push_back(PathItem(i % 2 ? u"odd" : u"even", i % 2 != 0));
  EXPECT_EQ(std::u16string(u"odd"), items[49].text());
  EXPECT_EQ(std::u16string(u"even"), items[0].text());
}

// Null equals null but not an empty text, in either order of the operands. Letter case and the
// flag both count.
TEST(PathItem, Equality) {
  struct Case {
    const char16_t* a;
    bool flagA;
    const char16_t* b;
    bool flagB;
    bool equal;
  } cases[] = {
      {nullptr, false, nullptr, false, true},  {nullptr, false, nullptr, true, false},
      {nullptr, false, u"", false, false},     {u"", false, nullptr, false, false},
      {u"C:\\a", true, u"C:\\a", true, true},  {u"C:\\a", true, u"C:\\a", false, false},
      {u"C:\\a", true, u"C:\\A", true, false}, {u"C:\\a", true, u"C:\\ab", true, false},
      {u"", false, u"", false, true},
  };
  for (const Case& c : cases) {
    PathItem a(c.a, c.flagA);
    PathItem b(c.b, c.flagB);
    EXPECT_EQ(c.equal, a == b);
    EXPECT_EQ(c.equal, b == a);
    EXPECT_EQ(!c.equal, a != b);
  }
}

// Items with the same text and different flags are neither less nor greater, yet operator== tells
// them apart, so a sort leaves their relative order open. 0x7FFF comes before 0x8000 only with
// unsigned units; as a signed 16-bit number the second would be negative. A text that is the
// beginning of another comes first.
TEST(PathItem, OrderingIsOrdinalAndIgnoresTheFlag) {
  struct Case {
    const char16_t* a;
    bool flagA;
    const char16_t* b;
    bool flagB;
    bool less;
  } cases[] = {
      {u"C:\\a", false, u"C:\\b", true, true},    {u"C:\\b", false, u"C:\\a", true, false},
      {u"C:\\a", true, u"C:\\a", false, false},   {u"C:\\a", false, u"C:\\a", true, false},
      {u"C:\\a", false, u"C:\\ab", false, true},  {u"C:\\B", false, u"C:\\a", false, true},
      {u"\x7FFF", false, u"\x8000", false, true}, {u"\xFFFF", false, u"a", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.less, PathItem(c.a, c.flagA) < PathItem(c.b, c.flagB));
  }

  std::vector<PathItem> items = {PathItem(u"C:\\z", false), PathItem(u"C:\\a", true),
                                 PathItem(u"C:\\M", false)};
  // By unit value M (0x4D) precedes a (0x61) and z (0x7A); an order that ignored case would put a
  // first.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(std::u16string(u"C:\\M"), items[0].text());
  EXPECT_EQ(std::u16string(u"C:\\a"), items[1].text());
  EXPECT_EQ(std::u16string(u"C:\\z"), items[2].text());
}

}  // namespace
