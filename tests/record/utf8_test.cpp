// The store's UTF-8 conversion: unit-by-unit encoding and the bounded decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/stored_form.h"

namespace {

// A text and its exact stored bytes. The same pair is checked in both directions, so a case must
// be one that decodes back to its own text.
struct Utf8Case {
  std::u16string text;
  std::vector<uint8_t> bytes;
};

// The cases sit on both sides of each change in sequence length: 0x7F and 0x80, then 0x7FF and
// 0x800.
const Utf8Case UTF8_CASES[] = {
    {u"", {}},
    {u"C:\\", {0x43, 0x3A, 0x5C}},
    {u"\u00E9", {0xC3, 0xA9}},
    {u"\u007F\u0080", {0x7F, 0xC2, 0x80}},
    {u"\u07FF\u0800", {0xDF, 0xBF, 0xE0, 0xA0, 0x80}},
    {u"\u20AC\uFFFF", {0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}},
    // A surrogate pair stays two three-byte sequences.
    {u"\U0001F600", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
};

TEST(Utf8, EncodesUnitByUnitAndDecodesBack) {
  for (const Utf8Case& c : UTF8_CASES) {
    std::vector<uint8_t> buffer;
    size_t n = toUtf8(c.text.c_str(), c.text.size(), buffer);
    // The buffer is grown for the worst case and is larger than the text; the returned count alone
    // tells where the bytes end.
    ASSERT_GE(buffer.size(), 6 * c.text.size() + 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n), c.bytes);
    EXPECT_EQ(buffer[n], 0);
    // One unit more for the terminator, prefilled so that a missing one is noticed.
    std::vector<char16_t> out(c.text.size() + 1, u'x');
    size_t units = fromUtf8(c.bytes.data(), c.bytes.size(), out.data(), out.size());
    EXPECT_EQ(std::u16string(out.data(), units), c.text);
    EXPECT_EQ(out[units], 0);
  }
}

struct DecodeCase {
  const char* what;
  std::vector<uint8_t> bytes;
  size_t maxUnits;
  std::u16string expected;
};

// A stray 0x85 gives 0x85 & 0x3F = 5. The four-byte sequence decodes to 0x1F600, of which a 16-bit
// unit keeps 0xF600.
const DecodeCase DECODE_CASES[] = {
    {"stray continuation byte is its low 6 bits", {0x41, 0x85, 0x42}, 10, u"A\u0005B"},
    {"three-byte sequence cut by the end", {0x41, 0xE2, 0x82}, 10, u"A"},
    {"two-byte sequence cut by the end", {0xC3}, 10, u""},
    {"zero byte ends the text", {0x41, 0x00, 0x42}, 10, u"A"},
    {"bound counts the terminator", {0x41, 0x42, 0x43}, 3, u"AB"},
    {"bound of one writes the terminator only", {0x41}, 1, u""},
    {"long lead truncated to 16 bits", {0xF0, 0x9F, 0x98, 0x80}, 10, std::u16string(1, char16_t(0xF600))},
    {"all-ones lead takes seven continuations",
     {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x41},
     10,
     std::u16string(u"\u0001A")},
};

TEST(Utf8, DecoderStaysInsideItsBounds) {
  for (const DecodeCase& c : DECODE_CASES) {
    // Four guard units follow the permitted range. With a bound of 3, two units and the terminator
    // fill it, and out[3] must stay as it was.
    std::vector<char16_t> out(c.maxUnits + 4, u'#');
    size_t units = fromUtf8(c.bytes.data(), c.bytes.size(), out.data(), c.maxUnits);
    EXPECT_EQ(std::u16string(out.data(), units), c.expected) << c.what;
    EXPECT_EQ(out[units], 0) << c.what;
    EXPECT_LT(units, c.maxUnits) << c.what;
    EXPECT_EQ(out[c.maxUnits], u'#') << c.what;  // nothing written past the bound
  }
}

}  // namespace
