// The three '*' / '?' matchers, all the classic single-backtrack scan: a star remembers where
// to restart, a mismatch after a star restarts one text unit further on.
#include "base/wildcard.h"

#include "base/text_compare.h"

namespace {

struct ExactUnits {
  bool operator()(char16_t a, char16_t b) const { return a == b; }
};
struct FoldedUnits {
  NameRule rule;
  bool operator()(char16_t a, char16_t b) const { return a == b || rule.fold(a) == rule.fold(b); }
};
// Only A to Z fold here, so other letters must match exactly, unlike FoldedUnits, whose mapping
// may cover them.
struct LoweredUnits {
  bool operator()(char16_t a, char16_t b) const { return a == b || lowerUnit(a) == lowerUnit(b); }
};

// Matches text against pattern. With leadingPartOk, a text that is consumed counts as a match
// whatever pattern is left.
template <typename Equal>
bool wildcardScan(const char16_t* pattern, const char16_t* text, bool leadingPartOk, Equal equal) {
  // No star has been met yet, so there is nothing to go back to and a mismatch is final. A pattern
  // that ends first also fails here, since its terminator equals no unit of the remaining text.
  while (*text != 0 && *pattern != u'*') {
    if (*pattern != u'?' && !equal(*pattern, *text)) return false;
    ++pattern;
    ++text;
  }
  const char16_t* restartPattern = pattern;
  const char16_t* restartText = text;
  while (*text != 0) {
    if (*pattern == u'*') {
      if (*++pattern == 0) return true;
      // A later star replaces the restart point of an earlier one. That loses no match: the
      // earlier star took the shortest run that worked, which leaves the most text for the rest.
      restartPattern = pattern;
      restartText = text + 1;
    } else if (*pattern != 0 && (*pattern == u'?' || equal(*pattern, *text))) {
      ++pattern;
      ++text;
    } else {
      pattern = restartPattern;
      // The star takes one more unit. For "*ab" on "aab", 'b' fails against the second 'a', so the
      // text resumes at index 1 and "ab" then matches.
      text = restartText++;
    }
  }
  // "a*b" accepts "ax" in this mode, though 'b' was never found; without it the leftover 'b'
  // refuses the text.
  if (leadingPartOk) return true;
  while (*pattern == u'*') ++pattern;
  return *pattern == 0;
}

// The literal run before the first star ended with the pattern consumed and the path not.
bool patternEndedInLiteralRun(const char16_t* pathStart, const char16_t* path, bool subPathsMatch) {
  if (!subPathsMatch || path == pathStart) return false;
  // The match must stop at a directory boundary: "C:\a" takes "C:\a\b" but not "C:\ab". The look
  // back at path[-1] serves patterns that end in a backslash themselves, as "C:\" does for "C:\a".
  return *path == u'\\' || path[-1] == u'\\';
}

// The path is consumed: what is left of the pattern decides.
bool patternRestMatchesEnd(const char16_t* pattern) {
  bool skippedStars = false;
  while (*pattern == u'*') {
    ++pattern;
    skippedStars = true;
  }
  if (*pattern == 0) return true;
  // After a star, only the pattern's end will do: "a*\" refuses "a", while "a\" and "a\*" accept
  // it below.
  if (skippedStars) return false;
  return pattern[0] == u'\\' && (pattern[1] == 0 || (pattern[1] == u'*' && pattern[2] == 0));
}

template <typename Equal>
bool pathScan(const char16_t* pattern, const char16_t* path, bool subPathsMatch, Equal equal) {
  const char16_t* pathStart = path;
  while (*path != 0 && *pattern != u'*') {
    if (*pattern == 0) return patternEndedInLiteralRun(pathStart, path, subPathsMatch);
    if (*pattern != u'?' && !equal(*pattern, *path)) return false;
    ++pattern;
    ++path;
  }
  if (*path == 0) return patternRestMatchesEnd(pattern);
  const char16_t* restartPattern = pattern;
  const char16_t* restartPath = path;
  while (*path != 0) {
    if (*pattern == u'*') {
      if (*++pattern == 0) return true;
      restartPattern = pattern;
      restartPath = path + 1;
    } else if (*pattern != 0 && (*pattern == u'?' || equal(*pattern, *path))) {
      ++pattern;
      ++path;
    } else {
      // The pattern is used up at a backslash, so what matched is a whole directory path: "*\b"
      // takes "a\b\" always, and "a\b\c" only with subPathsMatch. Otherwise the star is extended,
      // which lets "*\b" still match "a\b\b".
      if (*pattern == 0 && *path == u'\\' && (subPathsMatch || path[1] == 0)) return true;
      pattern = restartPattern;
      path = restartPath++;
    }
  }
  return patternRestMatchesEnd(pattern);
}

}  // namespace

bool matchWildcard(const char16_t* pattern, const char16_t* text, bool leadingPartOk) {
  return wildcardScan(pattern, text, leadingPartOk, LoweredUnits());
}

bool matchPattern(const char16_t* pattern, const char16_t* text, bool caseSensitive) {
  if (caseSensitive) return wildcardScan(pattern, text, false, ExactUnits());
  return wildcardScan(pattern, text, false, LoweredUnits());
}

bool matchPathPattern(const char16_t* pattern, const char16_t* path, bool subPathsMatch, bool caseSensitive) {
  if (caseSensitive) return pathScan(pattern, path, subPathsMatch, ExactUnits());
  return pathScan(pattern, path, subPathsMatch, LoweredUnits());
}

bool matchPattern(const char16_t* pattern, const char16_t* text, NameRule rule) {
  // An exact rule folds each unit to itself, so ExactUnits gives the same answer without folding.
  if (!rule.folds()) return wildcardScan(pattern, text, false, ExactUnits());
  return wildcardScan(pattern, text, false, FoldedUnits{rule});
}

bool matchPathPattern(const char16_t* pattern, const char16_t* path, bool subPathsMatch, NameRule rule) {
  if (!rule.folds()) return pathScan(pattern, path, subPathsMatch, ExactUnits());
  return pathScan(pattern, path, subPathsMatch, FoldedUnits{rule});
}
