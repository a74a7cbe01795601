// The disk's spelling of a path's component: a directory row takes the name as the directory's
// listing spells it, whatever spelling the query that made the row used, so that a tree is
// stored and printed one way on a volume that folds case.
#pragma once

#include <string>

#include "base/name_rule.h"

// The name of the last component of prefix (an absolute path, no trailing backslash but on a
// drive root) as its parent lists it, when names folds and the listing has an entry that is
// the same as component; component itself otherwise (the exact rule, a drive root, or nothing
// found under that name).
std::u16string diskSpelling(const char16_t* prefix, const char16_t* component, NameRule names);
