// The single-backtrack matchers against a plain recursive matcher, over every short pattern and
// text of a small alphabet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_compare.h"
#include "base/wildcard.h"

namespace {

// Full match by recursion: '*' takes any run, '?' one unit, anything else an equal unit.
bool referenceMatch(const char16_t* pattern, const char16_t* text, bool caseSensitive) {
  if (*pattern == 0) return *text == 0;
  if (*pattern == u'*') {
    for (const char16_t* rest = text;; ++rest) {
      if (referenceMatch(pattern + 1, rest, caseSensitive)) return true;
      if (*rest == 0) return false;
    }
  }
  if (*text == 0) return false;
  bool same =
      *pattern == u'?' || *pattern == *text || (!caseSensitive && lowerUnit(*pattern) == lowerUnit(*text));
  return same && referenceMatch(pattern + 1, text + 1, caseSensitive);
}

// Leading-part mode: the text fully matches some leading part of the pattern.
bool referenceLeadingPart(const std::u16string& pattern, const std::u16string& text) {
  for (size_t length = 0; length <= pattern.size(); ++length) {
    if (referenceMatch(pattern.substr(0, length).c_str(), text.c_str(), false)) return true;
  }
  return false;
}

// Every text of length 0..maxLength over the alphabet.
std::vector<std::u16string> allTexts(const std::u16string& alphabet, size_t maxLength) {
  std::vector<std::u16string> texts = {u""};
  for (size_t begin = 0, length = 0; length < maxLength; ++length) {
    size_t end = texts.size();
    for (size_t i = begin; i < end; ++i) {
      for (char16_t unit : alphabet) texts.push_back(texts[i] + unit);
    }
    begin = end;
  }
  return texts;
}

TEST(WildcardReference, AgreesOnEveryShortPatternAndText) {
  const std::vector<std::u16string> patterns = allTexts(u"aB*?", 5);
  const std::vector<std::u16string> texts = allTexts(u"aAb", 5);
  int disagreements = 0;
  for (const std::u16string& p : patterns) {
    for (const std::u16string& t : texts) {
      bool exact = referenceMatch(p.c_str(), t.c_str(), true);
      bool folded = referenceMatch(p.c_str(), t.c_str(), false);
      bool ok = matchPattern(p.c_str(), t.c_str(), true) == exact &&
                matchPattern(p.c_str(), t.c_str(), false) == folded &&
                matchWildcard(p.c_str(), t.c_str(), false) == folded &&
                matchWildcard(p.c_str(), t.c_str(), true) == referenceLeadingPart(p, t);
      if (!ok && ++disagreements <= 5) {
        ADD_FAILURE() << "pattern '" << std::string(p.begin(), p.end()) << "' text '"
                      << std::string(t.begin(), t.end()) << "'";
      }
    }
  }
  EXPECT_EQ(0, disagreements);
}

}  // namespace
