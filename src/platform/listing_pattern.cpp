// Listing patterns: splitting "dir\pattern" and matching names the way Windows listings do.
#include "platform/listing_pattern.h"

#include "platform/name_rules.h"

namespace {

// Listing patterns match names without case, as Windows compares them (over all of Unicode).
char16_t fold(char16_t c) {
  return systemNameFold().fold(c);
}

// Iterative wildcard match with one backtrack point.
bool wildcard(const std::u16string& text, const std::u16string& pattern) {
  // starP is the pattern position after the latest '*', and starT is where the text left to match
  // after that star's run begins. On a mismatch the run takes one more unit and matching resumes
  // at starP. With "abcbd" and "a*bd", the first 'b' matches but 'c' is not 'd', so the star grows
  // to "bc" and "bd" then fits.
  size_t t = 0, p = 0, starP = std::u16string::npos, starT = 0;
  while (t < text.size()) {
    // Tested before the literal comparison, so a '*' in the pattern stays a wildcard even where
    // the text holds one too.
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = ++p;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(text[t]))) {
      ++p;
      ++t;
    } else if (starP != std::u16string::npos) {
      p = starP;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool splitListingPattern(const std::u16string& pattern, std::u16string* directory, std::u16string* name) {
  size_t cut = pattern.find_last_of(u"\\/");
  if (cut == std::u16string::npos) {
    if (pattern.size() >= 2 && pattern[1] == u':') {
      *directory = pattern.substr(0, 2);
      *name = pattern.substr(2);
      return true;
    }
    // Both outputs are left untouched here.
    return false;
  }
  *directory = pattern.substr(0, cut);
  *name = pattern.substr(cut + 1);
  // "\x" cuts at 0 and leaves an empty directory, which becomes "\"; "C:/x" gives "C:\".
  if (directory->empty() || (directory->size() == 2 && (*directory)[1] == u':')) *directory += u'\\';
  return true;
}

bool hasWildcard(const std::u16string& name) {
  return name.find_first_of(u"*?") != std::u16string::npos;
}

bool matchListingName(const std::u16string& name, const std::u16string& pattern) {
  // The general matcher would demand a dot and so reject a name such as "README".
  if (pattern == u"*.*") return true;
  return wildcard(name, pattern);
}
