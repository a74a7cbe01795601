// Output text decoded for a UTF-16 console: every letter whole whatever pieces it is written
// in, a byte that is no UTF-8 shown as U+FFFD, a name's lone surrogate as itself.
#include "base/console_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The text written as the pieces, and what the console is given for all of them.
std::u16string decodedPieces(const std::vector<std::string>& pieces, std::string* carry) {
  std::u16string wide;
  for (const std::string& piece : pieces) consoleTextToUtf16(piece, &wide, carry);
  return wide;
}

TEST(ConsoleText, DecodesWholeTextAndWhatCannotBeRead) {
  struct Case {
    std::string text;
    std::u16string shown;
  } cases[] = {
      {"plain ASCII\n", u"plain ASCII\n"},
      {"\xce\x95\xce\xbb \xe6\x9d\xb1\xe4\xba\xac", u"\u0395\u03bb \u6771\u4eac"},
      {"\xf0\x9f\x98\x80!", u"\U0001F600!"},
      {"a\xffz", u"a\uFFFDz"},
      {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // an overlong form is no letter
      {"\xe6\x9dX", u"\uFFFD\uFFFDX"},                    // a sequence broken off inside the text
      {"odd\xed\xb3\xbfname", u"odd\xDCFFname"},          // the generalized form of a lone surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::string carry;
    EXPECT_EQ(decodedPieces({c.text}, &carry), c.shown) << c.text;
    EXPECT_EQ(carry, "") << c.text;
  }
}

// Every split of a text into two pieces gives the console the same letters as the whole text.
TEST(ConsoleText, ASequenceCutBetweenPiecesIsCompletedByTheNext) {
  const std::string text = "\xce\x95 \xe6\x9d\xb1 \xf0\x9f\x98\x80 \xed\xb3\xbf.";
  std::string carry;
  const std::u16string whole = decodedPieces({text}, &carry);
  ASSERT_EQ(whole, u"\u0395 \u6771 \U0001F600 \xDCFF.");
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    carry.clear();
    EXPECT_EQ(decodedPieces({text.substr(0, cut), text.substr(cut)}, &carry), whole) << cut;
    EXPECT_EQ(carry, "") << cut;
  }
  // One byte at a time.
  std::vector<std::string> bytes;
  for (char c : text) bytes.push_back(std::string(1, c));
  carry.clear();
  EXPECT_EQ(decodedPieces(bytes, &carry), whole);
  // A piece that ends inside a sequence keeps it for the next one, and gives nothing of it yet.
  carry.clear();
  EXPECT_EQ(decodedPieces({"x\xf0\x9f"}, &carry), u"x");
  EXPECT_EQ(carry, "\xf0\x9f");
}

}  // namespace
