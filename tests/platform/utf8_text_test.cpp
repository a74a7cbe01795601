// UTF-8 <-> UTF-16 with escaped bytes: every byte string survives the trip, names carry a
// backslash as U+F05C, and only unpaired surrogates outside U+DC80..U+DCFF fail.
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

namespace {

// One byte string and its UTF-16 form; the test converts bytes to asName and back, so each row
// checks both directions.
struct ByteCase {
  const char* label;
  std::string bytes;
  std::u16string asName;  // the expected UTF-16 under the name mapping
};

const ByteCase BYTE_CASES[] = {
    {"ascii", "plain.txt", u"plain.txt"},
    {"latin", "caf\xC3\xA9", u"caf\u00E9"},
    {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"backslash in a name", "a\\b", u"a\uF05Cb"},
    {"wildcards and colon", "a*b?c:d", u"a\uF02Ab\uF03Fc\uF03Ad"},
    {"quote, angles, bar", "\"<>|", u"\uF022\uF03C\uF03E\uF07C"},
    {"control character", "tab\tx", u"tab\uF009x"},
    {"stand-in of a wildcard itself", "\xEF\x80\xAA", u"\xDCEF\xDC80\xDCAA"},
    {"private character that stands for nothing", "\xEF\x81\x81", u"\uF041"},
    {"stand-in itself in a name", "x\xEF\x81\x9C", u"x\xDCEF\xDC81\xDC9C"},
    {"invalid byte", "\xFF\xFE-bad", u"\xDCFF\xDCFE-bad"},
    {"truncated sequence", "ab\xC3", u"ab\xDCC3"},
    {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"encoded surrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"continuation alone", "\x80z", u"\xDC80z"},
    {"empty", "", u""},
    {"space and delete", " a\x7F ", u" a\x7F "},
    {"astral pairs between ascii",
     "a\xF0\x9F\x98\x80\xF0\x9F\x98\x81"
     "b",
     u"a\U0001F600\U0001F601b"},
    {"mixed widths in a row", "\xC3\xA9\xE6\x97\xA5x\xF0\x9F\x98\x80\\", u"\u00E9\u65E5x\U0001F600\uF05C"},
    {"invalid bytes only", "\xFF\xFF\xFF", u"\xDCFF\xDCFF\xDCFF"},
};

TEST(Utf8Text, NamesSurviveTheRoundTrip) {
  for (const ByteCase& c : BYTE_CASES) {
    std::u16string wide = utf8ToUtf16(c.bytes, Utf8NameMapping::Name);
    EXPECT_EQ(wide, c.asName) << c.label;
    std::string back;
    // A failed conversion ends the test here, because back would then hold nothing worth
    // comparing.
    ASSERT_TRUE(utf16ToUtf8(wide, Utf8NameMapping::Name, &back)) << c.label;
    EXPECT_EQ(back, c.bytes) << c.label;
  }
}

// Every ASCII character in a name: the controls 1..31 and \\ * ? : " < > | become U+F000 plus
// the character, every other one stands for itself (also under the plain mapping).
TEST(Utf8Text, EachAsciiCharacterOfANameMapsByTheRefusedList) {
  const std::string refused = "\\*?:\"<>|";
  // Starts at 1, leaving NUL out, and stops at 127, the last character that is a single byte in
  // UTF-8.
  for (int c = 1; c < 128; ++c) {
    std::string bytes = "a" + std::string(1, char(c)) + "z";
    bool standIn = c < 32 || refused.find(char(c)) != std::string::npos;
    // For example * (0x2A) becomes U+F02A, while A (0x41) and delete (0x7F) stay as they are.
    char16_t unit = char16_t(standIn ? 0xF000 + c : c);
    EXPECT_EQ(utf8ToUtf16(bytes, Utf8NameMapping::Name), (std::u16string{u'a', unit, u'z'})) << c;
    EXPECT_EQ(utf8ToUtf16(bytes, Utf8NameMapping::None), (std::u16string{u'a', char16_t(c), u'z'})) << c;
  }
}

TEST(Utf8Text, PlainTextKeepsBackslashAndStandIn) {
  EXPECT_EQ(utf8ToUtf16("C:\\dir\\f", Utf8NameMapping::None), u"C:\\dir\\f");
  EXPECT_EQ(utf8ToUtf16("\xEF\x81\x9C", Utf8NameMapping::None), u"\uF05C");
  std::string narrow;
  // Without the name mapping U+F05C is an ordinary character and is written as its own three
  // bytes; with it, below, the same unit turns back into a backslash.
  ASSERT_TRUE(utf16ToUtf8(u"C:\\x\uF05Cy", Utf8NameMapping::None, &narrow));
  EXPECT_EQ(narrow, "C:\\x\xEF\x81\x9Cy");
  // narrow still holds the previous result, so this also shows that the output is replaced and not
  // appended to.
  ASSERT_TRUE(utf16ToUtf8(u"x\uF05Cy", Utf8NameMapping::Name, &narrow));
  EXPECT_EQ(narrow, "x\\y");
}

TEST(Utf8Text, UnpairedSurrogatesWithoutByteFail) {
  // A high surrogate at the end and one before an ordinary character, then low surrogates on both
  // sides of the escape range U+DC80..U+DCFF.
  const std::u16string FAILING[] = {u"a\xD800", u"\xD800z", u"\xDC00", u"\xDD00", u"\xDFFF"};
  for (const std::u16string& text : FAILING) {
    // The output must stay untouched on failure, even for the first text, whose leading a could
    // already have been converted.
    std::string out = "unchanged";
    EXPECT_FALSE(utf16ToUtf8(text, Utf8NameMapping::None, &out));
    EXPECT_EQ(out, "unchanged");
  }
}

}  // namespace
