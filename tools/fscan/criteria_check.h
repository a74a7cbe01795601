// A check of the --criteria text before any work: a text that cannot parse fails every file, so
// fscan says so at once instead of after the provider has walked the whole tree.
#pragma once

#include <string>
#include <vector>

// Whether criteria (UTF-16) parse as criteria over a file's fields. False only for a text that
// is malformed for itself (a syntax error, nesting or length past the language's limits); then
// *errors holds the parser's diagnostics (none when it gave none). Texts that fail only on some
// files' values, such as a division by [SIZE], pass: the provider's answer tells about those.
bool criteriaParse(const std::u16string& criteria, bool caseSensitive, std::vector<std::string>* errors);
