// Tables of cases for the file-name, criteria-value and path matchers.
#include "base/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes a UTF-16 text printable in a failure message. Units from 0x80 up come out as '?', so a '?'
// in a message is either the wildcard itself or a replaced unit. The text must be non-null and end
// with a zero unit.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// With leadingPartOk set, a text that ends early still matches if it fits some leading part of the
// pattern; without it the whole pattern has to be used up.
struct WildcardCase {
  const char16_t* pattern;
  const char16_t* text;
  bool leadingPartOk;
  bool expected;
};

// "setup.ex" fits "*.EX" but leaves the last E of "*.EXE" over, so only leadingPartOk accepts it.
// "abx" fails even then, because x differs from c before the text ends. In "*aab" against "aaab" a
// star that takes nothing fits two units and then meets a where b is due, so the matcher has to go
// back and let the star take one a.
const WildcardCase WILDCARD_CASES[] = {
    {u"*.EXE", u"setup.exe", false, true},
    {u"*.EXE", u"SeTuP.ExE", false, true},
    {u"*.EXE", u"setup.exe.bak", false, false},
    {u"*.EXE", u"setup.ex", false, false},
    {u"*.EXE", u"setup.ex", true, true},
    {u"abc*def", u"ab", false, false},
    {u"abc*def", u"ab", true, true},
    {u"abc*def", u"abcXX", true, true},
    {u"abc*def", u"abx", true, false},
    {u"abc", u"abcd", true, false},
    {u"a?c", u"aBc", false, true},
    {u"a?c", u"ac", false, false},
    {u"*", u"", false, true},
    {u"**", u"anything", false, true},
    {u"?", u"", false, false},
    {u"", u"", false, true},
    {u"", u"a", false, false},
    {u"a*b*c", u"aXXbYYc", false, true},
    {u"a*b*c", u"aXXbYY", false, false},
    {u"*aab", u"aaab", false, true},
    {u"*ab*cd", u"xabyabzcd", false, true},
    {u"*ab*cd", u"xabyabzcdx", false, false},
    {u"*?", u"", false, false},
    {u"*?", u"x", false, true},
};

// EXPECT rather than ASSERT lets the loop go on after a failed row, so the message has to carry
// all three inputs to tell the rows apart.
TEST(MatchWildcard, TableOfCases) {
  for (const WildcardCase& c : WILDCARD_CASES) {
    EXPECT_EQ(c.expected, matchWildcard(c.pattern, c.text, c.leadingPartOk))
        << "pattern '" << narrow(c.pattern) << "' text '" << narrow(c.text) << "' leadingPartOk "
        << c.leadingPartOk;
  }
}

// The third member is letter case here, where WildcardCase has the leading-part flag. Both are
// bool, so a row copied from one table to the other compiles with a different meaning.
struct PatternCase {
  const char16_t* pattern;
  const char16_t* text;
  bool caseSensitive;
  bool expected;
};

// "Mi*soft" against "MicroSoft" turns on one unit: the text holds only a capital S, so the s after
// the star finds no partner unless case is ignored.
const PatternCase PATTERN_CASES[] = {
    {u"*.EXE", u"a.exe", false, true},
    {u"*.EXE", u"a.exe", true, false},
    {u"*.exe", u"a.exe", true, true},
    {u"A?C", u"abc", true, false},
    {u"A?C", u"abc", false, true},
    {u"a?c", u"abc", true, true},
    {u"***", u"", true, true},
    {u"***", u"", false, true},
    {u"?", u"", false, false},
    {u"?", u"x", true, true},
    {u"Mi*soft", u"MicroSoft", true, false},
    {u"Mi*soft", u"MicroSoft", false, true},
    {u"ab", u"abc", false, false},  // no leading-part mode here
    {u"*x*", u"aXb", true, false},
    {u"*x*", u"aXb", false, true},
};

TEST(MatchPattern, TableOfCases) {
  for (const PatternCase& c : PATTERN_CASES) {
    EXPECT_EQ(c.expected, matchPattern(c.pattern, c.text, c.caseSensitive))
        << "pattern '" << narrow(c.pattern) << "' text '" << narrow(c.text) << "' caseSensitive "
        << c.caseSensitive;
  }
}

// The two flags are adjacent bools filled by position: sub-path matching first, then letter case,
// in the order in which matchPathPattern takes them.
struct PathCase {
  const char16_t* pattern;
  const char16_t* path;
  bool subPathsMatch;
  bool caseSensitive;
  bool expected;
};

// A star also runs across backslashes: in "C:\*\bin" against "C:\x\y\bin" it takes "x\y", and
// "C:\dir\*" reaches "sub\deeper" without sub-path matching. A final backslash of the path is
// treated in two ways when sub-paths are off: "C:\dir" refuses "C:\dir\", while "C:\*\bin", which
// has passed a star, accepts "C:\x\bin\".
const PathCase PATH_CASES[] = {
    // A plain directory pattern: the directory itself, and below it only with sub-path matching.
    {u"C:\\dir", u"C:\\dir", false, false, true},
    {u"C:\\dir", u"C:\\dir", true, true, true},
    {u"C:\\dir", u"C:\\dir\\sub", true, false, true},
    {u"C:\\dir", u"C:\\dir\\sub", false, false, false},
    {u"C:\\dir", u"C:\\dir\\sub\\deeper", true, true, true},
    {u"C:\\dir", u"C:\\dir\\", true, false, true},
    {u"C:\\dir", u"C:\\dir\\", false, false, false},
    // A sibling whose name merely begins with the same units never matches.
    {u"C:\\dir", u"C:\\dirx", true, false, false},
    {u"C:\\dir", u"C:\\dirx\\sub", true, false, false},
    {u"C:\\dir", u"C:\\di", true, false, false},
    // A final backslash, or backslash and star, still matches the directory itself.
    {u"C:\\dir\\", u"C:\\dir", false, false, true},
    {u"C:\\dir\\", u"C:\\dir", true, true, true},
    {u"C:\\dir\\*", u"C:\\dir", false, false, true},
    {u"C:\\dir\\**", u"C:\\dir", false, false, false},  // one star only
    {u"C:\\dir\\x", u"C:\\dir", true, false, false},
    {u"C:\\dir\\", u"C:\\dir\\sub", true, false, true},
    {u"C:\\dir\\", u"C:\\dir\\sub", false, false, false},
    {u"C:\\dir\\*", u"C:\\dir\\sub\\deeper", false, false, true},
    // Letter case.
    {u"C:\\DIR", u"c:\\dir\\sub", true, false, true},
    {u"C:\\DIR", u"c:\\dir\\sub", true, true, false},
    {u"C:\\DIR", u"C:\\dir", false, true, false},
    {u"C:\\Dir\\*\\bin", u"C:\\dIR\\x\\BIN", false, false, true},
    // An empty pattern matches nothing at the very start of a path.
    {u"", u"C:\\x", true, false, false},
    {u"", u"\\x", true, false, false},
    {u"", u"", true, false, true},
    {u"*", u"", false, false, true},
    // Star phase: the pattern consumed at a backslash of the path.
    {u"C:\\*\\bin", u"C:\\x\\bin", false, false, true},
    {u"C:\\*\\bin", u"C:\\x\\bin\\tool", true, false, true},
    {u"C:\\*\\bin", u"C:\\x\\bin\\tool", false, false, false},
    {u"C:\\*\\bin", u"C:\\x\\bin\\", false, false, true},
    {u"C:\\*\\bin", u"C:\\x\\binary", true, false, false},
    {u"C:\\*\\bin", u"C:\\x\\y\\bin", false, false, true},
    {u"C:\\*\\bin", u"C:\\x", true, false, false},
    {u"C:\\dir*", u"C:\\dir", false, false, true},
    {u"C:\\d?r", u"C:\\dir\\x", true, false, true},
    {u"C:\\d?r", u"C:\\dr", true, false, false},
    // Stars skipped at the end of the path leave no room for a trailing backslash.
    {u"C:\\a*\\", u"C:\\a", false, false, false},
    {u"C:\\a*\\x", u"C:\\a", false, false, false},
};

// Each row checks one combination of the flags, so a rule that holds for several combinations
// needs a row for each of them.
TEST(MatchPathPattern, TableOfCases) {
  for (const PathCase& c : PATH_CASES) {
    EXPECT_EQ(c.expected, matchPathPattern(c.pattern, c.path, c.subPathsMatch, c.caseSensitive))
        << "pattern '" << narrow(c.pattern) << "' path '" << narrow(c.path) << "' subPathsMatch "
        << c.subPathsMatch << " caseSensitive " << c.caseSensitive;
  }
}

}  // namespace
