// Length, copy, search, replacement, prepending and path composition.
#include "base/text_basic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TextBasic, LengthAndCopy) {
  EXPECT_EQ(0u, textLength(nullptr));
  EXPECT_EQ(0u, textLength(u""));
  EXPECT_EQ(5u, textLength(u"C:\\ab"));

  // The '#' filling shows whether a refused copy touched the buffer.
  char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_FALSE(textCopyN(buffer, 3, u"abc"));  // needs 4 units with the terminator
  EXPECT_EQ(u'#', buffer[0]);
  EXPECT_TRUE(textCopyN(buffer, 4, u"abc"));
  EXPECT_EQ(std::u16string(u"abc"), buffer);
  EXPECT_FALSE(textCopyN(buffer, 4, nullptr));
  // textCopy() is checked through its return value, which must point to the copied text.
  EXPECT_EQ(std::u16string(u"ab"), textCopy(buffer, u"ab"));
}

TEST(TextBasic, HasWildcard) {
  EXPECT_TRUE(hasWildcard(u"*.exe"));
  EXPECT_TRUE(hasWildcard(u"C:\\a?c"));
  EXPECT_FALSE(hasWildcard(u"C:\\abc"));
  EXPECT_FALSE(hasWildcard(u""));
  EXPECT_FALSE(hasWildcard(nullptr));
}

TEST(TextBasic, JoinPath) {
  struct Case {
    const char16_t* directory;
    const char16_t* name;
    const char16_t* suffix;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\dir", u"file", u".dat", u"C:\\dir\\file.dat"},
      {u"C:\\", u"file", u"", u"C:\\file"},
      {u"C:\\dir\\", u"", u"_idx.dat", u"C:\\dir\\_idx.dat"},
      {u"", u"name", u"", u"\\name"},
  };
  for (const Case& c : cases) {
    // A backslash is inserted only when the directory does not already end with one; an empty
    // directory gets one too, giving "\name".
    char16_t* joined = joinPath(c.directory, c.name, c.suffix);
    ASSERT_NE(nullptr, joined);
    EXPECT_EQ(std::u16string(c.expected), joined);
    // The joined path is allocated for the caller, who releases it with free().
    std::free(joined);
  }
  // A null in any of the three positions gives null, whereas an empty name or suffix is accepted.
  EXPECT_EQ(nullptr, joinPath(nullptr, u"a", u""));
  EXPECT_EQ(nullptr, joinPath(u"a", nullptr, u""));
  EXPECT_EQ(nullptr, joinPath(u"a", u"b", nullptr));
}

TEST(TextBasic, FindSubstring) {
  // An empty part is found at offset 0, even in an empty text. "ab" in "aab" needs a fresh start
  // after a partial match at offset 0, and "h" in "Hello" shows that case counts.
  struct Case {
    const char16_t* text;
    const char16_t* part;
    int expectedOffset;  // -1: not found
  } cases[] = {
      {u"hello", u"ll", 2},   {u"hello", u"", 0},   {u"", u"", 0},        {u"", u"a", -1},
      {u"abc", u"abcd", -1},  {u"aab", u"ab", 1},   {u"abab", u"bab", 1}, {u"hello", u"o", 4},
      {u"hello", u"lo!", -1}, {u"Hello", u"h", -1},
  };
  for (const Case& c : cases) {
    const char16_t* found = findSubstring(c.text, c.part);
    if (c.expectedOffset < 0) {
      EXPECT_EQ(nullptr, found);
    } else {
      // Pointers are compared, so the result must point into the searched text itself.
      EXPECT_EQ(c.text + c.expectedOffset, found);
    }
  }
}

TEST(TextBasic, ReplaceCharAndFindCharInRange) {
  char16_t path[] = u"C:\\a\\b:c";
  replaceChar(path, u'\\', u'_');
  EXPECT_EQ(std::u16string(u"C:_a_b:c"), path);
  replaceChar(nullptr, u'a', u'b');  // accepted, nothing happens
  char16_t empty[] = u"";
  // Searching for 0 must not replace the terminator, or the text would lose its end.
  replaceChar(empty, 0, u'x');
  EXPECT_EQ(0, empty[0]);

  const char16_t* text = u"abcdef";
  EXPECT_EQ(text + 2, findCharInRange(text, text + 5, u'c'));
  EXPECT_EQ(text + 5, findCharInRange(text, text + 5, u'f'));  // last is inclusive
  // The range ends at 'e', so the 'f' just behind it must not be found.
  EXPECT_EQ(nullptr, findCharInRange(text, text + 4, u'f'));
  EXPECT_EQ(text, findCharInRange(text, text, u'a'));
  EXPECT_EQ(nullptr, findCharInRange(text + 3, text + 2, u'd'));  // first after last
}

// The size must cover both lengths plus two units: "abc" before "def" needs 3 + 3 + 2 = 8. At 7
// the call is refused although text and terminator would fit, and the buffer keeps "def". An empty
// prefix follows the same rule, with 5 accepted and 4 refused.
TEST(TextBasic, PrependTextNeedsOneSpareUnit) {
  struct Case {
    const char16_t* prefix;
    const char16_t* text;
    size_t size;
    bool expected;
    const char16_t* after;
  } cases[] = {
      {u"abc", u"def", 7, false, u"def"},  // exactly length + length + 1
      {u"abc", u"def", 8, true, u"abcdef"},   {u"", u"def", 4, false, u"def"}, {u"", u"def", 5, true, u"def"},
      {u"\\\\?\\", u"", 6, true, u"\\\\?\\"}, {u"x", u"", 2, false, u""},
  };
  for (const Case& c : cases) {
    char16_t buffer[16];
    // Filled beyond the largest stated size, 8, so that the check at buffer[c.size] reads a known
    // unit.
    for (char16_t& unit : buffer) unit = u'#';
    textCopy(buffer, c.text);
    EXPECT_EQ(c.expected, prependText(c.prefix, buffer, c.size)) << "size " << c.size;
    EXPECT_EQ(std::u16string(c.after), buffer);
    EXPECT_EQ(u'#', buffer[c.size]);  // nothing written beyond the stated size
  }
}

}  // namespace
