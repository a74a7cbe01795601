// The name rules this build's volumes compare names by (base/name_rule.h holds the rule itself).
//
// systemNameFold() is the system's own comparison without case, over all of Unicode and in no
// locale: on Windows the system's upper-case table (RtlUpcaseUnicodeChar, the mapping behind
// CompareStringOrdinal with ignore-case and the one NTFS's upcase table is made from); on the
// native build the simple upper-case mapping of the Unicode character database (libunistring's
// uc_toupper). Each unit folds on its own, so a name's key has the name's length; a surrogate
// folds to itself. It is also the fold of the index keys of the cache's text columns and of the
// criteria's comparisons without case, so that a lookup's key and its comparison always agree.
//
// Which rule a volume has is Platform::nameRule (platform.h).
#pragma once

#include "base/name_rule.h"

// The rule that compares names without case as this system does.
NameRule systemNameFold();

// The rule of a volume the system was not asked about: on Windows systemNameFold(), on the
// native build the exact rule.
NameRule defaultNameRule();
