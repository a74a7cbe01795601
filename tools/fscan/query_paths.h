// Turns the include and exclude paths a user typed into the provider's path specifications.
#pragma once

#include <string>
#include <vector>

#include "scan_options.h"

// One path specification for the query, and what the user typed for it.
struct QueryPath {
  std::u16string spec;
  bool recursive = true;
  std::string typed;
  bool warned = false;  // kept with a warning: it names no existing directory, or a link
};

// Turns the stand-ins that the Windows form of a POSIX name gives * and ? (U+F02A, U+F03F)
// back into wildcards, so that a typed pattern keeps them.
void restoreWildcards(std::u16string* text);

// The path specification the provider is given for one typed path:
// - a text the provider reads as it stands is passed on unchanged: a media prefix ("$local::"),
//   a media or wildcard drive ("$all:\x", "?:\x"), a folder token ("%CSIDL_WINDOWS%"), or an
//   absolute Windows path ("C:\x", "\\server\share");
// - any other text is a path of this machine (natively /home/a; relative to the current
//   directory), made absolute in Windows form; * and ? in it stay wildcards.
// False when the path cannot be converted (natively: no drive holds it).
bool querySpecOf(const std::string& typed, std::u16string* spec);

// Whether the provider will find the path: true for a specification with a wildcard, a media
// prefix, a folder token or a device form such as \\?\C:\x (nothing to check here: the
// provider says what it cannot serve), else whether it names an existing directory.
bool specNamesDirectory(const std::u16string& spec);

// Whether spec (without wildcards) names a symbolic link or junction, which the scan does not
// enter.
bool specIsLink(const std::u16string& spec);

// Whether spec (without wildcards, media prefix or folder token) is longer than the longest
// path the provider takes (259 units, a trailing separator not counted).
bool specTooLong(const std::u16string& spec);

// The provider's path text for an exclude that begins with a wildcard (* or ?, not a wildcard drive):
// a pattern over every path of every drive, at any depth, as "?:\*\__pycache__" for
// "*/__pycache__" (separators in Windows form); such an exclude is no path below the current
// directory. False for any other text.
bool anywherePatternOf(const std::string& typed, std::u16string* spec);

// Converts every argument; an argument that cannot be converted, or whose path is too long for
// the provider (specTooLong; *leftOut then set when given), is left out with a warning in
// *warnings, and one that names no existing directory, or a link, is kept with a warning.
// excludes: the arguments are excludes, whose patterns that begin with a wildcard are
// anywherePatternOf's.
std::vector<QueryPath> queryPathsOf(const std::vector<PathArgument>& typed,
                                    std::vector<std::string>* warnings, bool* leftOut = nullptr,
                                    bool excludes = false);
