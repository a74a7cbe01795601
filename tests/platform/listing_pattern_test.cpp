// Listing patterns: where "dir\pattern" splits, and which names a pattern lists.
#include "platform/listing_pattern.h"

#include <gtest/gtest.h>

namespace {

// Runs two tables through the listing pattern functions: one for splitting a pattern into
// directory and name, one for matching names against wildcards.
struct SplitCase {
  const char16_t* pattern;
  bool ok;
  const char16_t* directory;
  const char16_t* name;
};

// The split falls at the last slash of either kind, or after the drive colon when there is none. A
// root keeps its backslash, since "C:" alone would mean the drive's current directory.
const SplitCase SPLIT_CASES[] = {
    {u"C:\\dir\\*", true, u"C:\\dir", u"*"},
    {u"C:\\*", true, u"C:\\", u"*"},
    {u"C:/dir/a.txt", true, u"C:/dir", u"a.txt"},
    {u"C:*.txt", true, u"C:", u"*.txt"},
    {u"\\*", true, u"\\", u"*"},
    {u"C:\\dir\\", true, u"C:\\dir", u""},
    {u"nothing", false, u"", u""},
};

TEST(ListingPattern, Splits) {
  for (const SplitCase& c : SPLIT_CASES) {
    std::u16string directory, name;
    ASSERT_EQ(splitListingPattern(c.pattern, &directory, &name), c.ok);
    // After a refused split the two outputs are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.name);
  }
}

struct MatchCase {
  const char16_t* name;
  const char16_t* pattern;
  bool matches;
};

// "abcabd" against "*abd" needs a retry: the star first tries "ab" at index 0, fails on 'c', and
// must move on to index 3.
const MatchCase MATCH_CASES[] = {
    {u"a.txt", u"*", true},
    {u"noext", u"*.*", true},
    {u"A.TXT", u"*.txt", true},
    {u"a.txt", u"A.TxT", true},
    {u"a.txt", u"?.txt", true},
    {u"ab.txt", u"?.txt", false},
    {u"a.txt", u"*.doc", false},
    {u"abcabd", u"*abd", true},
    {u"abc", u"a*c*", true},
    {u"abc", u"abcd", false},
    {u"", u"*", true},
    {u"x", u"", false},
    {u"\u00C9t\u00E9", u"*\u00E9", true},
};

TEST(ListingPattern, MatchesLikeWindows) {
  for (const MatchCase& c : MATCH_CASES) {
    EXPECT_EQ(matchListingName(c.name, c.pattern), c.matches)
        << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
  }
  EXPECT_TRUE(hasWildcard(u"a*"));
  EXPECT_TRUE(hasWildcard(u"a?"));
  EXPECT_FALSE(hasWildcard(u"a.txt"));
}

}  // namespace
