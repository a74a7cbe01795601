// The name patterns of directory listings, matched as Windows matches them.
#pragma once

#include <string>

// Splits a listing pattern "dir\name" at its last separator ('\' or '/'): *directory gets the
// text before it (a bare root such as "C:" gets its backslash back: "C:\"), *name the text after
// it. A pattern without separator but with a drive ("C:*") splits after the colon. False when
// the pattern has no directory part at all.
bool splitListingPattern(const std::u16string& pattern, std::u16string* directory, std::u16string* name);

// True when the pattern's last component holds '*' or '?'.
bool hasWildcard(const std::u16string& name);

// Matches a name against a listing pattern without regard to case: '*' any run, '?' one unit;
// "*.*" matches every name, also one without a dot.
bool matchListingName(const std::u16string& name, const std::u16string& pattern);
