// The three '*' / '?' matchers: file names, criteria values and paths.
#pragma once

#include "base/name_rule.h"

// Case-insensitive match of text against pattern. With leadingPartOk, true also when the text
// runs out while pattern is left over (the text is a leading part of a possible match).
bool matchWildcard(const char16_t* pattern, const char16_t* text, bool leadingPartOk);

// The same match without the leading-part mode; units compared as they stand when
// caseSensitive, lowered otherwise.
bool matchPattern(const char16_t* pattern, const char16_t* text, bool caseSensitive);

// Path match with backslash rules: with subPathsMatch, a pattern naming a directory also
// matches every path below it (not a sibling that merely begins with the same units); a
// pattern ending in '\' or "\*" also matches the directory path itself.
bool matchPathPattern(const char16_t* pattern, const char16_t* path, bool subPathsMatch, bool caseSensitive);

// The same two matches with units compared under a volume's name rule (name_rule.h): the form
// that path identity and file-name filters use.
bool matchPattern(const char16_t* pattern, const char16_t* text, NameRule rule);
bool matchPathPattern(const char16_t* pattern, const char16_t* path, bool subPathsMatch, NameRule rule);
