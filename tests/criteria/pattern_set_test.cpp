// Pattern sets of each class, their folding and matching, and the string hash set.
#include "criteria/pattern_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_utils.h"
#include "criteria/string_hash_set.h"
#include "criteria_test_support.h"

namespace {

// Builds pattern sets from quoted lists and checks how they are classified, folded and matched,
// then does the same for the slots, folding and hashing of the string hash set. A pattern set
// takes its text through addPatterns and answers only after compilePatterns, and a text must be
// folded the same way before match sees it. The two helpers here keep that order for most of the
// pattern tests. The hash set is instead filled in one call from pointers to strings, with the
// case mode chosen at that point.
PatternSet compiled(const std::u16string& content) {
  PatternSet set;
  set.addPatterns(content.c_str(), content.size());
  set.compilePatterns(false);
  return set;
}

// The text folded as the evaluator folds it for a set compiled without case, then matched.
bool matchFolded(const PatternSet& set, std::u16string text) {
  // Folds in place, which is possible because text is the helper's own copy; the size stays the
  // same for the match that follows.
  PatternSet::foldForMatch(text.data(), text.size(), text.data());
  return set.match(text.c_str(), text.size());
}

using Patterns = std::vector<std::u16string>;

// Expected state of a set after compiling content without case, with each class listed in the
// order its patterns were added.
struct ClassCase {
  const char16_t* content;
  // Sum of the class bits: exact 1, suffix 2, prefix 4, general 8. An exact "A" with a prefix "B*"
  // gives 5.
  uint32_t flags;
  // Set by a lone "*" and kept apart from flags, so "x" followed by "*" still reports 1. "**" does
  // not count as a lone star and stays general.
  bool matchAll;
  // Suffix and prefix patterns are held without their star, "*.EXE" as ".EXE", while general ones
  // keep their wildcards.
  Patterns exact, suffix, prefix, general;
};

TEST(PatternSet, ClassifiesAndFoldsPatterns) {
  const ClassCase cases[] = {
      {u"\"*.EXE\", \"setup*\", \"readme.txt\", \"a?c\"",
       15,
       false,
       {u"README.TXT"},
       {u".EXE"},
       {u"SETUP"},
       {u"A?C"}},
      {u"\"readme.txt\"", 1, false, {u"README.TXT"}, {}, {}, {}},
      // Folded over all of Unicode, not A to Z alone.
      {u"\"\u00e4rger.txt\"", 1, false, {u"\u00c4RGER.TXT"}, {}, {}, {}},
      {u"\"?\" \"a*b\" \"**\" \"*a*\" \"*?\"", 8, false, {}, {}, {}, {u"?", u"A*B", u"**", u"*A*", u"*?"}},
      // Text outside quotes is ignored; an unclosed quote takes the rest.
      {u"junk \"A\" , ; \"B*", 5, false, {u"A"}, {}, {u"B"}, {}},
      {u"\"\"", 0, false, {}, {}, {}, {}},
      {u"", 0, false, {}, {}, {}, {}},
      // After a lone "*" nothing more is added; what came before stays.
      {u"\"x\" \"*\" \"*.dll\"", 1, true, {u"X"}, {}, {}, {}},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(narrow(c.content));
    PatternSet set = compiled(c.content);
    // Compiling counts as built even when the content yields no pattern at all.
    EXPECT_TRUE(set.built());
    EXPECT_EQ(set.flags(), c.flags);
    EXPECT_EQ(set.matchAll(), c.matchAll);
    EXPECT_EQ(set.exactPatterns(), c.exact);
    EXPECT_EQ(set.suffixPatterns(), c.suffix);
    EXPECT_EQ(set.prefixPatterns(), c.prefix);
    EXPECT_EQ(set.generalPatterns(), c.general);
  }
}

TEST(PatternSet, LengthTableMarksLiteralLengths) {
  // Lengths are those of the literal part without the star: ".exe" marks 4, "setup" 5 and ".c" 2.
  PatternSet set = compiled(u"\"abc\" \"*.exe\" \"setup*\" \"*.c\"");
  EXPECT_EQ(set.lengthBits(3), PatternSet::HAS_EXACT);
  EXPECT_EQ(set.lengthBits(4), PatternSet::HAS_SUFFIX);
  EXPECT_EQ(set.lengthBits(5), PatternSet::HAS_PREFIX);
  EXPECT_EQ(set.lengthBits(2), PatternSet::HAS_SUFFIX);
  EXPECT_EQ(set.lengthBits(1), 0);
  // The table size is the first index past the end and must answer 0 like an unused length.
  EXPECT_EQ(set.lengthBits(PatternSet::LENGTH_TABLE_SIZE), 0);
}

struct MatchCase {
  const char16_t* content;
  const char16_t* text;  // as the value holds it; folded before matching
  bool matches;
};

TEST(PatternSet, Matches) {
  // Holds one pattern of each class, so the rows using it show that a miss in one class still lets
  // the others decide.
  const char16_t* four = u"\"*.EXE\", \"setup*\", \"readme.txt\", \"a?c\"";
  const MatchCase cases[] = {
      {four, u"x.exe", true},
      {four, u"setup1", true},
      {four, u"readme.txt", true},
      {four, u"abc", true},
      {four, u"X.EXE", true},
      {four, u".exe", true},  // the star may match nothing
      {four, u"setup", true},
      {four, u"x.exe.bak", false},
      {four, u"readme.txt2", false},
      {four, u"ac", false},
      {four, u"mysetup", false},
      {four, u"", false},
      {u"\"README.TXT\"", u"readme.txt", true},
      {u"\"README.TXT\"", u"ReadMe.Txt", true},
      {u"\"*\"", u"", true},
      {u"\"*\"", u"anything", true},
      {u"", u"", false},
      {u"", u"a", false},
      {u"\"\"", u"", false},
      {u"\"?\"", u"", false},
      {u"\"?\"", u"q", true},
      {u"\"*a*\"", u"xyaz", true},
      {u"\"*a*\"", u"xyz", false},
      {u"\"*.txt\" \"*.doc\"", u"file.doc", true},
      {u"\"*.txt\" \"*.doc\"", u"file.docx", false},
      {u"\"pre*\" \"prefix*\"", u"prefixed", true},
      {u"\"pre*\"", u"pr", false},
      // Letters beyond A to Z: Latin-1, Greek and Cyrillic names in another case.
      {u"\"\u00e4rger.txt\"", u"\u00c4rger.TXT", true},
      {u"\"*.\u03c4\u03be\u03c4\"", u"a.\u03a4\u039e\u03a4", true},
      {u"\"\u043f\u0440\u0438*\"", u"\u041f\u0420\u0418\u0432\u0435\u0442", true},
      {u"\"\u00e4*\"", u"a", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(narrow(c.content) + " / " + narrow(c.text));
    EXPECT_EQ(matchFolded(compiled(c.content), c.text), c.matches);
  }
}

TEST(PatternSet, NotCompiledMatchesNothing) {
  PatternSet set;
  const std::u16string content = u"\"*\" \"a\"";
  set.addPatterns(content.c_str(), content.size());
  // Not even the lone "*" in the content matches before compilePatterns has run.
  EXPECT_FALSE(set.match(u"a"));
  EXPECT_FALSE(set.match(u""));
}

// Patterns whose literal part does not fit the length table still match, as general patterns.
TEST(PatternSet, PatternsPastTheLengthTableStillMatch) {
  // Ten units past the table size, so none of the three literals below has an entry in the table.
  const std::u16string longName(PatternSet::LENGTH_TABLE_SIZE + 10, u'n');
  const std::u16string content = u"\"" + longName + u"\" \"*" + longName + u"\" \"" + longName + u"x*\"";
  PatternSet set = compiled(content);
  EXPECT_EQ(set.flags(), uint32_t(PatternSet::HAS_GENERAL));
  EXPECT_EQ(set.generalPatterns().size(), 3u);
  EXPECT_TRUE(matchFolded(set, longName));
  EXPECT_TRUE(matchFolded(set, u"ab" + longName));
  EXPECT_TRUE(matchFolded(set, longName + u"xyz"));
  // Fails all three patterns: it is one unit too long for the exact one, ends in y instead of n,
  // and has y where the prefix needs x.
  EXPECT_FALSE(matchFolded(set, longName + u"y"));
  // A long text against short suffix and prefix patterns.
  PatternSet shortSet = compiled(u"\"*.exe\" \"abc*\"");
  // Only the literal's length has to fit the table, not the text's.
  EXPECT_TRUE(matchFolded(shortSet, longName + u".exe"));
  EXPECT_TRUE(matchFolded(shortSet, u"abc" + longName));
  EXPECT_FALSE(matchFolded(shortSet, longName));
}

// A list of many patterns of every class, checked against the one-by-one wildcard match.
TEST(PatternSet, LargeListAgreesWithMatchingEachPattern) {
  std::vector<std::u16string> patterns;
  std::u16string content;
  for (int i = 0; i < 600; ++i) {
    // The letter, digit and count of z repeat together only after 910 steps, so the 600 names are
    // distinct. For i = 1 the name is "fb1z".
    std::u16string n = u"f" + std::u16string(1, char16_t(u'a' + i % 26)) +
                       std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(size_t(i % 7), u'z');
    // i % 4 picks the class in turn: exact, suffix, prefix, general. That makes 1 "*fb1z" and 2
    // "fc2zz*", which the texts "xxfb1z" and "fc2zzzy" hit.
    std::u16string p = i % 4 == 0 ? n : i % 4 == 1 ? u"*" + n : i % 4 == 2 ? n + u"*" : n + u"?" + n;
    patterns.push_back(p);
    content += u"\"" + p + u"\",";
  }
  PatternSet set = compiled(content);
  const char16_t* texts[] = {u"fa0",       u"xxfb1z",         u"fc2zzzy", u"fd3zzzqfd3zzz", u"fa0a", u"f",
                             u"zzfe4zzzz", u"fq6zzzzzzextra", u"",        u"fz5zzzzz"};
  for (const char16_t* text : texts) {
    bool expected = false;
    // The reference answer tries each pattern as written on the unfolded text, independently of
    // the set's classes and tables.
    for (const std::u16string& p : patterns) expected = expected || matchPattern(p.c_str(), text, false);
    SCOPED_TRACE(narrow(text));
    EXPECT_EQ(matchFolded(set, text), expected);
  }
}

TEST(StringHashSet, FindsEveryStringAndNothingElse) {
  std::vector<std::u16string> owned;
  // i % 26 and i / 26 together identify i, so no two names are equal and the set must hold all
  // 1000. The first is "nameA0".
  for (int i = 0; i < 1000; ++i)
    owned.push_back(u"name" + std::u16string(size_t(i % 13), u'x') + char16_t(u'A' + i % 26) +
                    char16_t(u'0' + i / 26));
  std::vector<const char16_t*> strings;
  // Pointers are taken only once owned is complete, since a growing vector may move its strings
  // and leave earlier pointers dangling.
  for (const std::u16string& s : owned) strings.push_back(s.c_str());
  StringHashSet set;
  ASSERT_TRUE(set.fill(strings, true));
  EXPECT_EQ(set.size(), 1000u);
  // More than three slots per string, and a power of two as the next check shows.
  EXPECT_GT(set.slotCount(), 3u * 1000);
  EXPECT_EQ(set.slotCount() & (set.slotCount() - 1), 0u);
  for (const std::u16string& s : owned) EXPECT_TRUE(set.contains(s.c_str())) << narrow(s);
  // Beginnings of stored names are not found; only whole strings count.
  EXPECT_FALSE(set.contains(u"name"));
  EXPECT_FALSE(set.contains(u"nameA"));
  EXPECT_FALSE(set.contains(u"NAMEA0"));       // case-sensitive set
  EXPECT_TRUE(set.contains(u"nameA0xyz", 6));  // the first six units
}

TEST(StringHashSet, SlotCountsAndCaseModes) {
  struct Case {
    size_t strings;
    uint64_t slots;
  };
  // The slot count is the smallest power of two, from 16 up, that exceeds three times the strings:
  // 5 need more than 15 and get 16, 6 need more than 18 and get 32.
  const Case sizes[] = {{0, 16}, {1, 16}, {5, 16}, {6, 32}, {10, 32}, {11, 64}};
  for (const Case& c : sizes) {
    // Sized up front, so filling later elements does not move the strings already pointed to.
    std::vector<std::u16string> owned(c.strings);
    std::vector<const char16_t*> strings;
    for (size_t i = 0; i < c.strings; ++i) {
      // Each string is one unit longer than the last, starting at "k", so all differ and none is
      // empty.
      owned[i] = std::u16string(i + 1, u'k');
      strings.push_back(owned[i].c_str());
    }
    StringHashSet set;
    ASSERT_TRUE(set.fill(strings, false));
    EXPECT_EQ(set.slotCount(), c.slots) << c.strings;
    for (const std::u16string& s : owned) EXPECT_TRUE(set.contains(s.c_str()));
    EXPECT_FALSE(set.contains(u""));
  }
  std::vector<const char16_t*> names = {u"ReadMe.TXT", u"setup.exe"};
  StringHashSet noCase, exact;
  noCase.fill(names, false);
  exact.fill(names, true);
  EXPECT_TRUE(noCase.contains(u"readme.txt"));
  EXPECT_TRUE(noCase.contains(u"SETUP.EXE"));
  EXPECT_FALSE(exact.contains(u"readme.txt"));
  EXPECT_TRUE(exact.contains(u"ReadMe.TXT"));
  StringHashSet empty;
  // A set that was never filled can still be asked and finds nothing.
  EXPECT_FALSE(empty.contains(u"x"));
  // Repeated strings are held once, in either mode.
  std::vector<const char16_t*> repeated = {u"a", u"b", u"a", u"A", u"a"};
  StringHashSet once, onceNoCase;
  once.fill(repeated, true);
  onceNoCase.fill(repeated, false);
  // With case, "a", "b" and "A" remain; without it, "A" joins "a" and two are left.
  EXPECT_EQ(once.size(), 3u);
  EXPECT_EQ(onceNoCase.size(), 2u);
  EXPECT_TRUE(once.contains(u"A"));
  EXPECT_TRUE(onceNoCase.contains(u"b"));
}

TEST(StringHashSet, HashFollowsTheSpreadTable) {
  const char16_t text[] = {u'a', char16_t(0x0161), u'Z'};  // 0x0161 spreads by its low byte 0x61, like 'a'
  uint32_t h = 0;
  // Each step doubles what came before, so the order of the units matters: three units give 4*s0 +
  // 2*s1 + s2, wrapping at 32 bits.
  for (char16_t c : text) h = StringHashSet::spread(c & 0xFF) + 2 * h;
  EXPECT_EQ(StringHashSet::hash(text, 3, true), h);
  EXPECT_EQ(StringHashSet::spread(0x61), StringHashSet::spread(0x0161 & 0xFF));
  for (unsigned i = 0; i < 256; ++i) EXPECT_LT(StringHashSet::spread(i), 1u << 30);
  // Ignoring case hashes the lower-case form, whereas pattern sets fold to upper case.
  EXPECT_EQ(StringHashSet::hash(u"ABC", 3, false), StringHashSet::hash(u"abc", 3, true));
}

}  // namespace
